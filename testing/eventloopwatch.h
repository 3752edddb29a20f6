#pragma once

#include <QtGlobal>

#include <functional>

namespace KeyTesting {

// Runs the event loop for ms, with a zero-timer posted over and over; each
// time one fires, turn is told how long, in ns, it waited for its turn.
void watchEventLoop(int ms, const std::function<void(qint64 waitedNs)> &turn);

} // namespace KeyTesting
