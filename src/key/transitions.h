#pragma once

#include <QStringView>

namespace Orvela {

// Where one branch of a question step leads.
struct Branch {
    enum class Kind { None, Enter, UnderConstruction };
    Kind kind = Kind::None;
    QStringView target; // for Enter

    static Branch enter(QStringView step) { return {Kind::Enter, step}; }
    static Branch underConstruction() { return {Kind::UnderConstruction, {}}; }
};

// Branch number 1..3 of a step; Kind::None where the key has no such branch.
Branch branchOf(QStringView step, int branchNumber);

// The highest branch number a step has (0 on result steps).
int branchCount(QStringView step);

// The fixed parent step that Back leads to; empty for the root step.
QStringView parentOf(QStringView step);

} // namespace Orvela
