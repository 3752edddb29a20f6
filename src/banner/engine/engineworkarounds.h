#pragma once

#include <functional>

namespace Orvela {

// The engine's process-wide workarounds, each checked with Qt 6.4.2. What
// must be decided before the application object exists (the engine's
// switches, OpenGL integration and environment) and the share context it
// looks for as its library loads are set up outside the module
// (banner/enginestartup.h).

// The engine's views draw in software, like the rest of the window: a view
// drawn with OpenGL would make its window change its surface, that is, be
// made anew, once the view appears in it. Before the first view. Qt 6.4.2.
void drawEngineInSoftware();

// Runs start, which starts the engine, quietly: the engine's start-up report
// and its and Wayland's reports that there is no OpenGL (which is what it is
// meant to find) are off while it runs, the start-up report after too
// (QT_LOGGING_RULES still wins when set); the process's standard error is on
// /dev/null meanwhile, for what the engine says as it starts (that its
// sandbox was turned off by the user) and for the helper processes it starts
// then, which inherit it (the zygotes, which start every renderer: a
// renderer's reports as it dies of memory or of its sandbox). The program's
// own failures go out as before. Qt 6.4.2.
void startEngineQuietly(const std::function<void()> &start);

// Runs hook at exit. Where the program ends by exit() while the engine runs
// (Qt's X platform does so when its connection to the X server breaks), no
// destructor of the engine's objects runs. Registered once the state the
// hook uses exists. Qt 6.4.2.
void runAtExit(void (*hook)());

// Once the engine has started: at exit the hooks run before the engine's own
// exit handlers, and an exit() while the application still runs (Qt's X
// platform giving up on a lost X server, status 1) ends the process right
// after them. The engine's handlers would join its threads while they still
// run, and crash now and then. Qt 6.4.2.
void endBeforeEngineExitHandlers();

} // namespace Orvela
