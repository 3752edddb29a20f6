/*
 * Answers where the key leads from a step by reading one row of a constant table, which
 * transitionOf() finds by the step's position in StepId.
 */
#include "key/transitions.h"

#include <array>

namespace Orvela {
namespace {

struct Transition {
    StepId step;
    std::array<Branch, 3> branches;
    std::optional<StepId> parent;
};

using S = StepId;
constexpr Branch uc = Branch::underConstruction();
constexpr Branch none{};

constexpr std::array<Transition, stepCount> table{{
    {S::f1, {Branch::enter(S::f1ab), uc, none}, std::nullopt},
    {S::f1ab, {Branch::enter(S::f1a123), uc, none}, S::f1},
    {S::f1a123, {Branch::enter(S::f1a1), uc, uc}, S::f1ab},
    {S::f1a1, {Branch::enter(S::f1a11), Branch::enter(S::f1a12), none}, S::f1a123},
    {S::f1a12, {Branch::enter(S::f1a121), Branch::enter(S::f1a122), none}, S::f1a1},
    {S::f1a11, {none, none, none}, S::f1a1},
    {S::f1a121, {none, none, none}, S::f1a12},
    {S::f1a122, {none, none, none}, S::f1a12},
}};
// Rows are found by position alone, so a misplaced row would answer for another step.
static_assert(coversEveryStepInOrder(table, &Transition::step));

const Transition &transitionOf(StepId step)
{
    return table[indexOf(step)];
}

} // namespace

Branch branchOf(StepId step, int branchNumber)
{
    const Transition &t = transitionOf(step);
    // Branch numbers start at 1, the array at 0: 3 reads branches[2], while 0 or 4 gives
    // Kind::None.
    if (branchNumber < 1 || branchNumber > int(t.branches.size()))
        return {};
    return t.branches[branchNumber - 1];
}

int branchCount(StepId step)
{
    const Transition &t = transitionOf(step);
    int n = 0;
    // Keeps the last used position, not a tally: Enter, Enter, none ends with 2.
    for (int i = 0; i < int(t.branches.size()); ++i)
        if (t.branches[i].kind != Branch::Kind::None)
            n = i + 1;
    return n;
}

std::optional<StepId> parentOf(StepId step)
{
    return transitionOf(step).parent;
}

} // namespace Orvela
