#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace Orvela {
class StepWindow;
}

// Scripted walks through the key by real clicks. The ways between the steps
// are written once, in keytour.cpp: every walk below is made from them.
namespace KeyTour {

// One action: "<n>" selects option n and presses Next, "B" presses Back.
void act(Orvela::StepWindow *window, QStringView action);

// The choices that lead from f1 to step, by the key's only way in.
QList<int> choicesTo(QStringView step);
// The steps that way reaches after f1, step last; none for f1.
QStringList stepsTo(QStringView step);
// From f1 to step and back to f1 by Back, as "action:step reached" entries.
QStringList thereAndBack(QStringView step);
// The way to step alone, as "action:step reached" entries.
QStringList walkTo(QStringView step);

// A round from f1 through every step, every result step included, and back
// to f1: fourteen step changes, as "action:step reached" entries.
const QStringList &fullRound();

} // namespace KeyTour
