#pragma once

#include "navigation/keynavigator.h"
#include "support/checked.h"
#include "testing/keydriving.h"

#include <QHash>
#include <QMessageBox>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

#include <memory>

namespace Orvela {
class PictureLibrary;
}

// What the tests add to driving the key (testing/keydriving.h): windows
// opened on their own, the desktop's opener and the message boxes.
namespace KeyTesting {

// Creates, loads and shows a step window on its own, as the navigation does;
// nullptr when it does not get on screen.
std::unique_ptr<Orvela::StepWindow> openStepWindow(const Orvela::PictureLibrary &pictures,
                                                   const QString &step,
                                                   Orvela::WindowContext context = {});
// What the screen shows of the window's client area.
QImage screenshot(QWidget *window);

// Asks the X server to deliver WM_DELETE_WINDOW to the window, as a window
// manager does when the user closes it from its frame; false when there is
// no X server to ask (another platform) or the request could not be sent.
[[nodiscard]] bool sendWindowSystemClose(QWidget *window);
[[nodiscard]] bool sendWindowSystemClose(WId window);

// A stand-in xdg-open first on PATH, in its own temporary folder: every call
// appends a line "<number of arguments>:<arguments>" to a log, as the desktop
// was asked to open them. Qt takes it as the desktop's opener once BROWSER is
// unset.
class OpenerStandIn
{
public:
    // Writes the script and puts its folder first on PATH; false on failure.
    bool install();
    // Leaves PATH with the empty folder alone: nothing to open addresses with.
    bool installNone();
    // The calls so far, one line each.
    QStringList calls() const;
    // The environment the last call ran with.
    QHash<QString, QString> lastEnvironment() const;
    void clear();

private:
    bool prepare();
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_log;
};

struct CaughtMessage {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    QStringList buttons; // their texts, without mnemonics
    bool modal = false;
    bool parentIsStepWindow = false;
    QString parentStep;
};

// The program's navigation, started as the program starts it. Wait for
// the root step with QVERIFY(key.waitForRoot()).
class RunningKey
{
public:
    explicit RunningKey(const Orvela::WindowContext &context);
    // True once f1 is the one step window and on screen.
    bool waitForRoot();

    Orvela::KeyNavigator navigator;
    QSignalSpy finished;
};

// Watches for the next modal message box, records it while it is up and
// dismisses it by clicking its button.
class MessageCatcher : public QObject
{
public:
    // whileUp runs once while the box is up, before it is dismissed.
    explicit MessageCatcher(std::function<void()> whileUp = {});
    std::optional<CaughtMessage> message;
    int count = 0;

private:
    QTimer m_poll;
    std::function<void()> m_whileUp;
};

} // namespace KeyTesting
