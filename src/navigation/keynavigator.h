#pragma once

#include "key/messages.h"
#include "window/stepwindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QMessageBox;

namespace Orvela {

// Owns the one step window and moves between the steps of the key: Next,
// Back, Close and the window system's close. Every transition unloads the
// current window first and then creates, loads and shows the next one.
class KeyNavigator : public QObject
{
    Q_OBJECT
public:
    explicit KeyNavigator(WindowContext context, QObject *parent = nullptr);
    ~KeyNavigator() override;

    // Program start: enter the root step.
    void start();

    // Ends the key from outside it (the session ending) as Close does, at
    // once: a message box that is up is closed first.
    void end();

Q_SIGNALS:
    // After an action has been handled, no step window is left.
    void finished();
    // A window operation failed; the program must end.
    void failed(const QString &message);

private:
    void onNext(StepWindow *window, FocusIndicator focusIndicator);
    void onBack(StepWindow *window, FocusIndicator focusIndicator);
    void onClose(StepWindow *window);

    bool accepts(const StepWindow *window) const;
    // Queues leaving the current step and entering target (none: just leave);
    // the next window starts with the focus indicator of the press.
    void requestTransition(std::optional<StepId> target,
                           FocusIndicator focusIndicator = FocusIndicator::Hidden);
    void runTransition();
    void enter(StepId step, FocusIndicator focusIndicator);
    void leave();
    void showMessage(Message message);

    WindowContext m_context;
    std::unique_ptr<StepWindow> m_current;
    bool m_transitionPending = false;
    std::optional<StepId> m_pendingTarget;
    FocusIndicator m_pendingFocusIndicator = FocusIndicator::Hidden;
    bool m_inMessage = false;
    QPointer<QMessageBox> m_message;
};

} // namespace Orvela
