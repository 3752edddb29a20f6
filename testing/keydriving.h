#pragma once

#include "key/controlnames.h"
#include "window/stepwindow.h"

#include <QList>
#include <QString>
#include <QStringView>

// Driving real step windows with real input, as a user does.
namespace KeyTesting {

// Step windows that exist now (top-level, not yet destroyed).
QList<Orvela::StepWindow *> stepWindows();
// Lets queued transitions and deferred deletions run.
void settle();
// The one step window, or nullptr when there is not exactly one.
Orvela::StepWindow *onlyWindow();

// A real left click at the centre of the widget (press and release).
void click(QWidget *widget);
// Selects option button n (1..3) of the window by clicking it.
void chooseOption(Orvela::StepWindow *window, int n);
// The step window's control of that name and type, or nullptr.
template<typename T = QWidget>
T *control(Orvela::StepWindow *window, QStringView name)
{
    return window ? qobject_cast<T *>(window->control(name)) : nullptr;
}

} // namespace KeyTesting
