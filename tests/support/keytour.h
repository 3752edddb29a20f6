#pragma once

#include <QStringList>
#include <QStringView>

namespace Orvela {
class StepWindow;
}

// Scripted walks through the key by real clicks.
namespace KeyTour {

// One action: "<n>" selects option n and presses Next, "B" presses Back.
void act(Orvela::StepWindow *window, QStringView action);

// A round from f1 through every step, every result step included, and back
// to f1: fourteen step changes, as "action:step reached" entries.
const QStringList &fullRound();

} // namespace KeyTour
