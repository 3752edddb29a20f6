// The program as the desktop knows it: Qt's standard buttons in Turkish
// whatever the locale (run with LANG=C and with an English locale), and its
// names and version against the desktop entry, the metainfo and the icons.
#include "key/controlnames.h"
#include "navigation/keynavigator.h"
#include "orvela_config.h"
#include "startup/programsetup.h"
#include "support/keytesting.h"
#include "window/pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

namespace {

// The desktop entry and the icons are read from the packaging source folder, the metainfo from the
// build folder. Both paths are fixed when the test is compiled.
const QString packagingSource = QStringLiteral(ORVELA_PACKAGING_SOURCE_DIR);
const QString packagingBuild = QStringLiteral(ORVELA_PACKAGING_BINARY_DIR);

// Key=value lines of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    // A file that cannot be opened gives an empty hash, so a caller sees missing values and not an
    // error. That is why desktopEntryNamesTheProgram checks that the file exists first.
    QHash<QString, QString> entry;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Any group header switches the flag, so keys of a later group cannot overwrite those of
        // [Desktop Entry]. A line such as "Name[tr]=x" does not begin with a bracket and is stored
        // under "Name[tr]". Only the first '=' splits, so a value may hold more of them.
        if (line.startsWith(u'['))
            inGroup = line == u"[Desktop Entry]";
        else if (inGroup && line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return entry;
}

// The WM_CLASS of a window: instance and class name.
QStringList windowClass(QWidget *window)
{
    // Other platforms, offscreen among them, may offer an X interface with
    // no connection behind it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The interface pointer is null when the platform is not X11. Every early return here gives an
    // empty list, which the caller notices by its size.
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return {};
    // The request and the wait for its reply are one step here. The limit of 256 counts 32-bit
    // units, so up to 1024 bytes of the property are fetched.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, false, xcb_window_t(window->winId()), XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 0, 256),
        nullptr);
    if (!reply)
        return {};
    // The bytes are copied with their explicit length, because the property holds embedded NULs:
    // "a\0b\0" has length 4. The copy must be made before the reply is freed, as the value pointer
    // points into the reply.
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
    QStringList names;
    // The NUL that ends the second name leaves an empty last part: "a\0b\0" splits into "a", "b"
    // and "". Dropping empty parts leaves instance and class at indexes 0 and 1.
    for (const QByteArray &part : value.split('\0'))
        if (!part.isEmpty())
            names.append(QString::fromLatin1(part));
    return names;
}

// Makes images comparable with ==. A fully transparent pixel may still carry red, green and blue
// values that nobody sees but that the comparison counts, so each one becomes 0. Clear pixels
// thereby also count as a single colour in the sets of menuIconsAreTheWindowIcon.
QImage opaqueOrClear(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                image.setPixel(x, y, 0);
    return image;
}

// Both places marked %1 take the size, so 48 gives the folder 48x48. Nothing checks here that the
// file exists; loading a missing one gives a null image, which fails the callers' size checks.
QString menuIcon(int size)
{
    return packagingSource + u"/icons/hicolor/%1x%1/apps/"_s.arg(size) + applicationId()
           + u".png"_s;
}

} // namespace

// Checks the state that setUpProgram leaves in the application, the pure choices made before Qt
// starts, and the packaging files against both. The test functions rely on initTestCase having run
// setUpProgram once on the shared application, and those that open windows borrow the one picture
// library it creates. They keep their windows in local variables, so these are gone when cleanup
// looks for leftovers.
class ProgramSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;

private Q_SLOTS:
    // If the locale check fails, setUpProgram is not reached and Qt Test runs none of the test
    // functions, since each depends on this one passing.
    void initTestCase()
    {
        // Not a Turkish locale: the Turkish buttons must come from the setup.
        QVERIFY2(QLocale::system().language() != QLocale::Turkish,
                 qPrintable(QLocale::system().name()));
        setUpProgram(*qApp);
        m_pictures = std::make_unique<PictureLibrary>();
    }

    // Runs after every data row as well, so a window left open is reported against the row that
    // left it and not the next one.
    void cleanup()
    {
        settle();
        QVERIFY(stepWindows().isEmpty());
    }

    // Both message boxes offer one button, and it reads "Tamam".
    void messageButtonIsTamam_data()
    {
        // A value other than 0 is handed to chooseOption before Next is pressed; 0 leaves the step
        // as it opened.
        QTest::addColumn<int>("option"); // 0: Next with nothing selected
        QTest::addColumn<QString>("text");
        QTest::newRow("no selection") << 0 << u"Lütfen birini seçiniz !"_s;
        QTest::newRow("under construction") << 2 << u"Yapım aşamasında"_s;
    }

    void messageButtonIsTamam()
    {
        QFETCH(int, option);
        QFETCH(QString, text);
        // The context is declared before the key and so outlives it. Its pointer to the pictures
        // stays owned by the test class.
        WindowContext context;
        context.pictures = m_pictures.get();
        RunningKey key(context);
        QVERIFY(key.waitForRoot());
        if (option)
            chooseOption(onlyWindow(), option);

        // Reads the box's buttons while it is up, then presses the one there is.
        MessageCatcher catcher;
        // The catcher must already exist when this click brings up the box, because it reads the
        // box while that is still open.
        click(control(onlyWindow(), ControlName::ileri));
        QTRY_COMPARE(catcher.count, 1);
        QCOMPARE(catcher.message->text, text);
        QCOMPARE(catcher.message->buttons, QStringList{u"Tamam"_s});
        // With the box answered, no modal window may remain and the key must still stand at f1:
        // neither message lets Next move on.
        settle();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(onlyWindow()->stepId(), u"f1"_s);
    }

    // The platform asked of Qt for each way a session announces its window
    // systems; an empty expectation means none is asked for.
    void platformChoice_data()
    {
        // The first four columns are passed to choosePlatform in this order, so a row reads as one
        // session's environment.
        QTest::addColumn<QByteArray>("qtPlatform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("expected");
        // With X alone nothing needs to be asked for, and Qt is left to its own default.
        QTest::newRow("X only") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("x11")
                                << QByteArray();
        QTest::newRow("X only, no session type") << QByteArray() << QByteArray(":1") << QByteArray()
                                                 << QByteArray() << QByteArray();
        // Qt tries the names in a semicolon-separated list from left to right, so X is preferred
        // and Wayland is the fallback.
        QTest::newRow("X and Wayland both announced")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
            << QByteArray("xcb;wayland");
        // The socket name alone marks a Wayland session, even though the session type says
        // something else. The next row shows that the session type alone is enough too.
        QTest::newRow("XWayland, Wayland socket only")
            << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("tty")
            << QByteArray("xcb;wayland");
        QTest::newRow("XWayland, session type only")
            << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("wayland")
            << QByteArray("xcb;wayland");
        QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                      << QByteArray("wayland") << QByteArray("wayland");
        QTest::newRow("Wayland only, socket only") << QByteArray() << QByteArray()
                                                   << QByteArray("wayland-1") << QByteArray()
                                                   << QByteArray("wayland");
        // An explicit choice wins over everything announced, even with no X display set. Nothing
        // is asked for then, since Qt reads that variable itself.
        QTest::newRow("explicit xcb in a Wayland session")
            << QByteArray("xcb") << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
            << QByteArray();
        QTest::newRow("explicit wayland beside X")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0")
            << QByteArray("wayland") << QByteArray();
        QTest::newRow("explicit offscreen") << QByteArray("offscreen") << QByteArray(":0")
                                            << QByteArray() << QByteArray("x11") << QByteArray();
        // QByteArray("") is empty but not null, unlike QByteArray() in the other rows. Both must
        // count as no explicit choice.
        QTest::newRow("empty explicit choice is none")
            << QByteArray("") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
            << QByteArray("xcb;wayland");
        QTest::newRow("nothing announced") << QByteArray() << QByteArray() << QByteArray()
                                           << QByteArray() << QByteArray();
    }

    void platformChoice()
    {
        QFETCH(QByteArray, qtPlatform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> chosen =
            choosePlatform({qtPlatform, display, waylandDisplay, sessionType, {}});
        // Checked apart from the value, because value_or turns "no choice" into an empty array.
        // Without this line a choice of an empty name would pass as none.
        QCOMPARE(chosen.has_value(), !expected.isEmpty());
        QCOMPARE(chosen.value_or(QByteArray()), expected);
    }

    // Qt is given the program's name and the chosen platform, nothing else.
    void applicationArguments_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("no platform") << QByteArray("/usr/bin/orvela") << QByteArray()
                                     << QList<QByteArray>{"/usr/bin/orvela"};
        // The whole list travels as one argument after -platform, giving an argc of 3.
        QTest::newRow("platform") << QByteArray("orvela") << QByteArray("xcb;wayland")
                                  << QList<QByteArray>{"orvela", "-platform", "xcb;wayland"};
        // A null name becomes a null pointer below, as when a program is started with an empty
        // argv. The program's own name must then take its place.
        QTest::newRow("no name") << QByteArray() << QByteArray() << QList<QByteArray>{"orvela"};
    }

    void applicationArguments()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, platform);
        QFETCH(QList<QByteArray>, expected);
        ApplicationArguments args(name.isNull() ? nullptr : name.constData(),
                                  platform.isEmpty() ? std::nullopt : std::optional(platform));
        // The count is compared first, so the loop and the check of the end below run only on an
        // argument list of the expected length.
        QCOMPARE(args.argc(), int(expected.size()));
        QList<QByteArray> given;
        for (int i = 0; i < args.argc(); ++i)
            given.append(QByteArray(args.argv()[i]));
        QCOMPARE(given, expected);
        // C promises a null pointer at argv[argc], and code that walks the list without its count
        // depends on it.
        QCOMPARE(args.argv()[args.argc()], nullptr);
    }

    // Names and version that the desktop files repeat.
    void namesAndVersion()
    {
        // The release of the top entry of debian/changelog, a.b.c.d, shown
        // as a.bb: 1.0.0.0 as 1.00.
        const QVersionNumber release = QVersionNumber::fromString(QLatin1StringView(ORVELA_RELEASE_VERSION));
        // The minor number is padded to two digits and never cut: 2.5 gives "2.05" and 1.12 gives
        // "1.12". The third and fourth numbers are not shown.
        const QString shown = QString::number(release.majorVersion()) + u'.'
                              + QString::number(release.minorVersion()).rightJustified(2, u'0');
        QCOMPARE(QCoreApplication::applicationName(), u"orvela"_s);
        QCOMPARE(QCoreApplication::applicationVersion(), shown);
        QCOMPARE(displayVersion(), shown);
        QCOMPARE(QGuiApplication::desktopFileName(), applicationId());
        QCOMPARE(applicationId(), u"tr.com.zerkavo.Orvela"_s);
        // Every segment counts in this comparison, trailing zeros too: 1.0 and 1.0.0 are different
        // version numbers to Qt.
        const QVersionNumber full = QVersionNumber::fromString(QLatin1StringView(Config::version));
        QCOMPARE(full, release);
    }

    void desktopEntryNamesTheProgram()
    {
        // The file name is built from the name Qt announces to the desktop, so renaming either one
        // alone fails here.
        const QString path = packagingSource + u'/' + QGuiApplication::desktopFileName() + u".desktop"_s;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const auto entry = desktopEntry(path);
        QCOMPARE(entry.value(u"Icon"_s), applicationId());
        QCOMPARE(entry.value(u"Exec"_s), u"orvela"_s);
        QCOMPARE(entry.value(u"Categories"_s), u"Education;Biology;"_s);
        QVERIFY(!entry.value(u"Name[tr]"_s).isEmpty());
        QVERIFY(!entry.value(u"Comment[tr]"_s).isEmpty());
        QVERIFY(!entry.value(u"Name"_s).isEmpty());
        QVERIFY(!entry.value(u"Comment"_s).isEmpty());
        for (int size : {16, 32, 48})
            QVERIFY2(QFile::exists(menuIcon(size)), qPrintable(menuIcon(size)));

        // The window class of a real window is the one the entry names.
        auto w = openStepWindow(*m_pictures, u"f1"_s);
        QVERIFY(w);
        const QStringList wmClass = windowClass(w.get());
        // An empty list, as windowClass returns without an X connection, stops the test here,
        // before at(1) would reach past its end. This test therefore needs a real X display.
        QCOMPARE(wmClass.size(), 2);
        // A missing StartupWMClass reads as an empty string and cannot match, since windowClass
        // drops empty names.
        QCOMPARE(wmClass.at(1), entry.value(u"StartupWMClass"_s));
    }

    void metainfoAgrees()
    {
        const QString path = packagingBuild + u'/' + applicationId() + u".metainfo.xml"_s;
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        QXmlStreamReader xml(&f);
        QString id, launchable;
        QStringList releases, languages;
        QHash<QString, QString> rating;
        QHash<QString, QString> description; // language: the text of its paragraphs
        // True only inside the component's own description. A release can have a description too,
        // and the two are told apart by whether a release has been seen yet, so the component's
        // description must stand before the releases in the file.
        bool inDescription = false;
        while (!xml.atEnd()) {
            // Elements are matched by name at any depth, and a second id or launchable would
            // replace the first. readElementText moves the reader to the element's end and raises
            // an error on a nested element, so markup inside a paragraph ends the loop and fails
            // the error check after it.
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"description")
                inDescription = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"id")
                id = xml.readElementText();
            else if (xml.name() == u"launchable")
                launchable = xml.readElementText();
            else if (xml.name() == u"release")
                releases.append(xml.attributes().value(u"version"_s).toString());
            else if (xml.name() == u"lang")
                languages.append(xml.readElementText());
            else if (xml.name() == u"content_attribute") {
                // The attribute has to be read before the text, because reading the text moves the
                // reader off the start tag.
                const QString attribute = xml.attributes().value(u"id"_s).toString();
                rating.insert(attribute, xml.readElementText());
            }
            else if (xml.name() == u"description")
                inDescription = releases.isEmpty(); // not a release's
            else if (inDescription && xml.name() == u"p") {
                // A paragraph without a language is collected under the empty key, which is where
                // the English text is looked up.
                const QString language = xml.attributes().value(u"xml:lang"_s).toString();
                // Line breaks and indentation fold into single spaces, so a phrase wrapped in the
                // file is still found. The added space keeps two paragraphs from running together.
                description[language] += xml.readElementText().simplified() + u' ';
            }
        }
        // Malformed XML also ends the loop, so this comes before the collected values are trusted.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(id, applicationId());
        QCOMPARE(launchable, applicationId() + u".desktop"_s);
        QCOMPARE(releases, QStringList{QString::fromLatin1(Config::version)});
        const QVersionNumber release = QVersionNumber::fromString(releases.value(0));
        QCOMPARE(u"%1.%2"_s.arg(release.majorVersion()).arg(release.minorVersion(), 2, 10, QChar(u'0')),
                 QCoreApplication::applicationVersion());

        // A software centre tells what the banner is: third-party web adverts,
        // which learn who looks at them; the interface is Turkish.
        const QHash<QString, QString> expectedRating = {{u"money-advertising"_s, u"intense"_s},
                                                        {u"social-info"_s, u"intense"_s}};
        // The whole table is compared, so an additional rating in the file fails as well as a
        // missing one.
        QCOMPARE(rating, expectedRating);
        QCOMPARE(languages, QStringList{u"tr"_s});
        for (const QString &words : {u"advertising page from the makers' web site"_s,
                                     u"interface is in Turkish"_s, u"network"_s})
            QVERIFY2(description.value(QString()).contains(words), qPrintable(words));
        for (const QString &words : {u"yapımcının web sitesinden"_s, u"reklam sayfası"_s,
                                     u"Arayüz yalnızca Türkçedir"_s, u"ağ"_s})
            QVERIFY2(description.value(u"tr"_s).contains(words), qPrintable(words));
    }

    // The menu icons are the window icon's fir: its two images pixel for
    // pixel, and 48 and 64 px drawn in the same colours without smoothing.
    void menuIconsAreTheWindowIcon()
    {
        QImageReader ico(QStringLiteral(ORVELA_ASSETS_DIR) + u"/window_icon.ico"_s);
        QHash<int, QImage> frames;
        for (int i = 0; i < ico.imageCount(); ++i) {
            QVERIFY(ico.jumpToImage(i));
            const QImage frame = ico.read();
            // Images are keyed by width, so two of equal width would leave one entry and fail the
            // count below.
            frames.insert(frame.width(), opaqueOrClear(frame));
        }
        QCOMPARE(frames.keys().size(), 2);
        // Gathered from both small icons, with 0 standing for clear pixels, and then used as the
        // palette allowed in the larger ones.
        QSet<QRgb> colours;
        for (int size : {16, 32}) {
            const QImage png = opaqueOrClear(QImage(menuIcon(size)));
            QCOMPARE(png.size(), QSize(size, size));
            QCOMPARE(png, frames.value(size));
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    colours.insert(png.pixel(x, y));
        }
        for (int size : {48, 64}) {
            const QImage png = opaqueOrClear(QImage(menuIcon(size)));
            QCOMPARE(png.size(), QSize(size, size));
            QSet<QRgb> used;
            // The opaque pixels must make up between a third and three quarters of the square,
            // limits excluded: more than 768 and fewer than 1728 of the 2304 pixels at 48.
            int opaque = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb p = png.pixel(x, y);
                    QVERIFY2(qAlpha(p) == 0 || qAlpha(p) == 255, "no soft edges");
                    QVERIFY2(colours.contains(p), qPrintable(u"colour %1 at %2,%3"_s.arg(p, 8, 16).arg(x).arg(y)));
                    used.insert(p);
                    opaque += qAlpha(p) == 255;
                }
            }
            // The loop has shown that no foreign colour is used; equality adds that none of the
            // palette is missing.
            QCOMPARE(used, colours); // every colour of the fir, baubles included
            // The fir fills the square as on the window icon.
            QVERIFY(opaque > size * size / 3 && opaque < size * size * 3 / 4);
        }
    }

    // The scalable icon is the same fir in vectors; 128 and 256 px are it as
    // librsvg renders it: smooth edges, not the pixels of the 64 px icon
    // repeated.
    void largeIconsAreTheScalableIcon_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("128") << 128;
        QTest::newRow("256") << 256;
    }

    void largeIconsAreTheScalableIcon()
    {
        QFETCH(int, size);
        const QString svg = packagingSource + u"/icons/hicolor/scalable/apps/"_s + applicationId()
                            + u".svg"_s;
        QFile svgFile(svg);
        QVERIFY2(svgFile.open(QIODevice::ReadOnly), qPrintable(svg));
        const QByteArray drawing = svgFile.readAll();
        QVERIFY(drawing.contains("viewBox=\"0 0 32 32\""));
        // The search is case-sensitive, so the drawing has to write its colours in this lower-case
        // form.
        for (const char *colour : {"#008000", "#000000", "#800000", "#808080", "#ff0000"})
            QVERIFY2(drawing.contains(colour), colour);

        // Both images are brought to the same format without premultiplied alpha, so that their
        // channels can be compared one by one.
        const QImage png = QImage(menuIcon(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), QSize(size, size));
        const QString rendered = QDir(QDir::tempPath()).filePath(u"orvela-icon-%1.png"_s.arg(size));
        QProcess render;
        render.start(u"rsvg-convert"_s, {u"--width"_s, QString::number(size), u"--height"_s,
                                         QString::number(size), u"--output"_s, rendered, svg});
        // waitForFinished also returns false when the tool cannot be started, so a missing
        // rsvg-convert ends here and not in a puzzling image mismatch.
        QVERIFY2(render.waitForFinished(30000) && render.exitCode() == 0,
                 "rsvg-convert is needed (Debian package librsvg2-bin)");
        const QImage fresh = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
        // The image is already in memory, and removing the file now leaves nothing behind if a
        // comparison below fails.
        QFile::remove(rendered);
        QCOMPARE(fresh.size(), png.size());
        int soft = 0;
        // Counts differing pairs at x = 0 and 1, 2 and 3, and so on. Enlarging the 64 px icon
        // would repeat pixels 2 or 4 times, and such a pair always lies inside one block: at 4
        // times, x = 4 and 5 both come from pixel 1. Repeated pixels would thus give 0.
        int unlikeNeighbour = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb p = png.pixel(x, y);
                const QRgb q = fresh.pixel(x, y);
                // Each channel may differ by 2, which absorbs small rounding differences: 128
                // against 130 passes, 128 against 131 fails.
                QVERIFY2(qAbs(qRed(p) - qRed(q)) <= 2 && qAbs(qGreen(p) - qGreen(q)) <= 2
                             && qAbs(qBlue(p) - qBlue(q)) <= 2 && qAbs(qAlpha(p) - qAlpha(q)) <= 2,
                         qPrintable(u"%1,%2: %3 against %4"_s.arg(x).arg(y).arg(p, 8, 16).arg(q, 8, 16)));
                soft += qAlpha(p) > 0 && qAlpha(p) < 255;
                // A pixel repeated k times would equal its neighbour inside each k x k block.
                if (x % 2 == 1 && png.pixel(x - 1, y) != p)
                    ++unlikeNeighbour;
            }
        }
        // At 128 px at least 129 partly transparent pixels are required, and below as many
        // differing pairs out of 8192.
        QVERIFY2(soft > size, qPrintable(u"%1 soft edge pixels"_s.arg(soft)));
        QVERIFY2(unlikeNeighbour > size, qPrintable(u"%1 pairs differ"_s.arg(unlikeNeighbour)));
    }
};

// Creates the application before initTestCase runs, which is why qApp can be passed to
// setUpProgram there.
QTEST_MAIN(ProgramSetupTest)
#include "test_programsetup.moc"
