/*
 * Opens and closes the key's windows for the tests, and stands in for what lies outside them: the
 * window system's close request, the desktop's opener and the user who answers a message box. The
 * opener is a shell script on PATH that writes its calls to files, which calls() and
 * lastEnvironment() read back. MessageCatcher works by polling from a timer, so it also acts while
 * a modal box runs its own event loop. Failures are mostly told by nullptr, false or an empty
 * result, for the test to check.
 */
#include "keytesting.h"

#include "key/stepcontent.h"
#include "window/pictures.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstring>

using namespace Orvela;
using namespace Qt::StringLiterals;

namespace KeyTesting {

// The context is this function's own copy, so setting its pictures does not touch the caller's. It
// holds only a pointer, so the library has to outlive the window. An unknown step name and a
// window that is not exposed in time both give nullptr.
std::unique_ptr<StepWindow> openStepWindow(const PictureLibrary &pictures, const QString &step,
                                           WindowContext context)
{
    const std::optional<StepId> id = stepNamed(step);
    if (!id)
        return nullptr;
    context.pictures = &pictures;
    auto window = std::make_unique<StepWindow>(stepContent(*id), context);
    window->load();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Painted and on the screen now, not when the event loop gets to it.
    window->repaint();
    return window;
}

QImage screenshot(QWidget *window)
{
    // Lets pending paints and other events run first, so the grab does not show an older state.
    QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

bool sendWindowSystemClose(QWidget *window)
{
    return window && sendWindowSystemClose(window->winId());
}

bool sendWindowSystemClose(WId window)
{
    // Only on the xcb platform is there an X server that knows the window;
    // others, offscreen among them, may still offer an X interface, with no
    // connection behind it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != u"xcb" || !c || xcb_connection_has_error(c) || !window)
        return false;
    // Asks the server for the number behind a name, creating it if it is new. A failed request
    // gives XCB_ATOM_NONE, which is checked before anything is sent.
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 says that the data are 32-bit words: the protocol's atom first, then the time.
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    if (event.type == XCB_ATOM_NONE || event.data.data32[0] == XCB_ATOM_NONE)
        return false;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, here this very process.
    xcb_send_event(c, false, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    // xcb only queues the request, so without the flush it might never leave. True means that it
    // was sent; the window closes later, when the event loop handles it.
    return xcb_flush(c) > 0;
}

bool OpenerStandIn::prepare()
{
    // A test on the real engine put its folder on PATH, and the log in the
    // environment, before the program's set-up took the user's environment
    // (ORVELA_BANNER_TEST_MAIN).
    if (const QString given = qEnvironmentVariable("ORVELA_OPENER_DIR"); !given.isEmpty()) {
        m_folder = given;
        m_log = QDir(given).filePath(u"opened.log"_s);
        return true;
    }
    if (!m_dir.isValid())
        return false;
    m_folder = m_dir.path();
    m_log = m_dir.filePath(u"opened.log"_s);
    qputenv("ORVELA_OPEN_LOG", QFile::encodeName(m_log));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    return true;
}

bool OpenerStandIn::install()
{
    if (!prepare())
        return false;
    // The script logs the number of arguments before the arguments, so one argument "a b" is
    // logged as 1:a b and two as 2:a b.
    QFile script(QDir(m_folder).filePath(u"xdg-open"_s));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The environment first: a call is complete once its line is there.
    script.write("#!/bin/sh\nenv -0 > \"$ORVELA_OPEN_LOG.env\"\n"
                 "printf '%s:%s\\n' \"$#\" \"$*\" >> \"$ORVELA_OPEN_LOG\"\n");
    script.close();
    // Without the execute permission a search along PATH would pass the script over.
    if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    if (m_folder == m_dir.path())
        qputenv("PATH", QFile::encodeName(m_folder) + ':' + qgetenv("PATH"));
    return true;
}

bool OpenerStandIn::installNone()
{
    if (!prepare())
        return false;
    // Replaces PATH instead of adding to it, so openers installed on the system are not found
    // either.
    qputenv("PATH", QFile::encodeName(m_dir.path()));
    return true;
}

// One entry for each logged line, oldest first. A log that does not exist means no calls, and
// skipping empty parts drops the piece behind the last newline.
QStringList OpenerStandIn::calls() const
{
    QFile f(m_log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Both files go, or lastEnvironment() would still tell of a call made before the clearing.
void OpenerStandIn::clear()
{
    QFile::remove(m_log);
    QFile::remove(m_log + u".env"_s);
}

// The script overwrites this file at each call, so it holds the latest one only. Entries end in a
// null byte, as values may contain newlines.
QHash<QString, QString> OpenerStandIn::lastEnvironment() const
{
    QHash<QString, QString> environment;
    QFile f(m_log + u".env"_s);
    if (!f.open(QIODevice::ReadOnly))
        return environment;
    for (const QByteArray &entry : f.readAll().split('\0')) {
        // Split at the first equals sign, so A=b=c gives A the value b=c. The empty piece behind
        // the last null byte has none and is skipped.
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                               QString::fromLocal8Bit(entry.mid(equals + 1)));
    }
    return environment;
}

RunningKey::RunningKey(const WindowContext &context)
    : navigator(context)
    , finished(&navigator, &KeyNavigator::finished)
{
    // Started only after finished is attached to the signal, so a key that ends during start() is
    // still noticed.
    navigator.start();
}

// Looks the window up again on each try, as there may be none yet or a different one. Returns
// false when qWaitFor() runs out of time.
bool RunningKey::waitForRoot()
{
    return QTest::qWaitFor([] {
        StepWindow *window = onlyWindow();
        return window && window->isVisible() && window->stepId() == stepName(rootStep);
    });
}

MessageCatcher::MessageCatcher(std::function<void()> whileUp)
    : m_whileUp(std::move(whileUp))
{
    m_poll.setInterval(10);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // Only the active modal widget is looked at, and a modal widget that is no QMessageBox is
        // left alone.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        CaughtMessage m;
        m.text = box->text();
        m.title = box->windowTitle();
        m.icon = box->icon();
        m.buttonCount = int(box->buttons().size());
        for (QAbstractButton *b : box->buttons())
            m.buttons.append(b->text().remove(u'&'));
        m.modal = box->isModal();
        auto *parentStep = qobject_cast<StepWindow *>(box->parentWidget());
        m.parentIsStepWindow = parentStep != nullptr;
        if (parentStep)
            m.parentStep = parentStep->stepId();
        // Stored and counted before the hook runs, so the hook can already read them.
        message = m;
        ++count;
        // Taken out before it is called, so it runs for the first box only, and not again if it
        // runs the event loop and this timer fires inside it.
        if (auto hook = std::exchange(m_whileUp, nullptr))
            hook();
        // Answers with the first button in the box's list, or rejects a box without buttons.
        // Either way a test waiting in the box's exec() gets control back.
        const auto buttons = box->buttons();
        if (!buttons.isEmpty())
            QTest::mouseClick(buttons.front(), Qt::LeftButton);
        else
            box->reject();
    });
    m_poll.start();
}

} // namespace KeyTesting
