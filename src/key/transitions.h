#pragma once

#include "key/stepid.h"

#include <optional>

namespace Orvela {

// Where one branch of a question step leads.
struct Branch {
    enum class Kind { None, Enter, UnderConstruction };
    Kind kind = Kind::None;
    StepId target = rootStep; // for Enter

    static constexpr Branch enter(StepId step) { return {Kind::Enter, step}; }
    static constexpr Branch underConstruction() { return {Kind::UnderConstruction}; }
};

// Branch number 1..3 of a step; Kind::None where the key has no such branch.
Branch branchOf(StepId step, int branchNumber);

// The highest branch number a step has (0 on result steps).
int branchCount(StepId step);

// The fixed parent step that Back leads to; empty for the root step.
std::optional<StepId> parentOf(StepId step);

} // namespace Orvela
