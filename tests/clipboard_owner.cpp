// A user's other program holding the clipboard and the selection, as the
// user's are held: by a process of their own.
//   clipboard_owner <clipboard text> <selection text>
// Prints "held" once it holds both, and, each time it sees another program
// take either, what it finds there then ("clipboard now: <text>"). Ends when its standard input closes or says
// "quit".
#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(args.at(1), QClipboard::Clipboard);
    clipboard->setText(args.at(2), QClipboard::Selection);
    if (!clipboard->ownsClipboard() || !clipboard->ownsSelection())
        return 1;
    say(u"held"_s);

    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        const bool owned = mode == QClipboard::Clipboard ? clipboard->ownsClipboard()
                           : mode == QClipboard::Selection && clipboard->ownsSelection();
        if (!owned && mode != QClipboard::FindBuffer)
            say((mode == QClipboard::Clipboard ? u"clipboard"_s : u"selection"_s) + u" now: "_s
                + clipboard->text(mode));
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            return QCoreApplication::quit();
        line += QByteArray(buffer, got);
        if (line.contains("quit\n"))
            QCoreApplication::quit();
    });
    return app.exec();
}
