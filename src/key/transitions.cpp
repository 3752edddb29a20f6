#include "key/transitions.h"

#include <algorithm>
#include <array>

namespace Orvela {
namespace {

struct Transition {
    QStringView step;
    std::array<Branch, 3> branches;
    QStringView parent;
};

const Branch uc = Branch::underConstruction();
const Branch none{};

const std::array<Transition, 8> table{{
    {u"f1", {Branch::enter(u"f1ab"), uc, none}, {}},
    {u"f1ab", {Branch::enter(u"f1a123"), uc, none}, u"f1"},
    {u"f1a123", {Branch::enter(u"f1a1"), uc, uc}, u"f1ab"},
    {u"f1a1", {Branch::enter(u"f1a11"), Branch::enter(u"f1a12"), none}, u"f1a123"},
    {u"f1a12", {Branch::enter(u"f1a121"), Branch::enter(u"f1a122"), none}, u"f1a1"},
    {u"f1a11", {none, none, none}, u"f1a1"},
    {u"f1a121", {none, none, none}, u"f1a12"},
    {u"f1a122", {none, none, none}, u"f1a12"},
}};

const Transition *find(QStringView step)
{
    const auto it = std::find_if(table.begin(), table.end(),
                                 [step](const Transition &t) { return t.step == step; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace

Branch branchOf(QStringView step, int branchNumber)
{
    const Transition *t = find(step);
    if (!t || branchNumber < 1 || branchNumber > int(t->branches.size()))
        return {};
    return t->branches[branchNumber - 1];
}

int branchCount(QStringView step)
{
    const Transition *t = find(step);
    if (!t)
        return 0;
    int n = 0;
    for (int i = 0; i < int(t->branches.size()); ++i)
        if (t->branches[i].kind != Branch::Kind::None)
            n = i + 1;
    return n;
}

QStringView parentOf(QStringView step)
{
    const Transition *t = find(step);
    return t ? t->parent : QStringView{};
}

} // namespace Orvela
