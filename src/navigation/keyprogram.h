#pragma once

#include "window/stepwindow.h"

namespace Orvela {

// Runs the key until no step window is left: enters the root step, ends the
// event loop with 0 when the last window is closed, or reports a failed
// window operation on standard error and ends with 1. SIGTERM, SIGHUP and
// SIGINT close the window as Close does and end it with 0, 0 and 130.
int runKey(const WindowContext &context);

} // namespace Orvela
