// The pictures as the windows show them: top-left, natural size, cut at the
// box edges, on black in the slots.
#include "key/controlnames.h"
#include "key/stepcontent.h"
#include "support/keytesting.h"
#include "window/picturebox.h"
#include "window/pictures.h"
#include "window/stepwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

class PicturesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;

    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

    // The picture file itself, decoded independently of the program.
    static QImage file(const QString &name)
    {
        return QImage(QStringLiteral(ORVELA_ASSETS_DIR "/") + name);
    }

private Q_SLOTS:
    void initTestCase() { m_pictures = std::make_unique<PictureLibrary>(); }
    void cleanup() { QVERIFY(stepWindows().isEmpty()); }

    void shownCutAtTheBox_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("shown");       // the part of the picture on screen
        QTest::addColumn<QColor>("background"); // around and under the picture
        const QColor black = Qt::black;
        const QColor face = QApplication::palette().color(QPalette::Window);
        auto row = [](const char *step, QStringView box, const char *picture, QSize shown, QColor bg) {
            QTest::addRow("%s %s", step, qUtf8Printable(box.toString())) << QString::fromLatin1(step) << box.toString()
                                              << QString::fromLatin1(picture) << shown << bg;
        };
        row("f1", ControlName::Picture1, "tree_needle_bundles.gif", {145, 201}, black);
        row("f1", ControlName::Picture2, "tree_broad_leaf.gif", {144, 201}, black);
        row("f1ab", ControlName::Picture1, "tree_needle_fascicle.gif", {83, 201}, black);
        row("f1ab", ControlName::Picture2, "tree_scale_leaves.gif", {120, 201}, black);
        row("f1a123", ControlName::Picture1, "tree_single_needles.gif", {144, 201}, black);
        row("f1a123", ControlName::Picture2, "tree_needle_bundles.gif", {145, 201}, black);
        row("f1a123", ControlName::Picture3, "tree_needle_tufts.gif", {144, 201}, black);
        row("f1a1", ControlName::Picture1, "tree_flat_needles.gif", {130, 201}, black);
        row("f1a1", ControlName::Picture2, "tree_single_needles.gif", {144, 201}, black);
        row("f1a121", ControlName::Picture3, "tree_blue_spruce_photo.jpg", {145, 188}, black);
        row("f1", ControlName::logo, "logo_picture.gif", {93, 60}, face);
        row("f1a122", ControlName::logo, "logo_picture.gif", {93, 60}, face);
        row("f1", ControlName::offlineimg, "offline_banner.gif", {472, 64}, face);
        row("f1", ControlName::ileri, "button_ileri.gif", {93, 19}, face);
        row("f1", ControlName::kapat, "button_kapat.gif", {93, 19}, face);
        row("f1a11", ControlName::geri, "button_geri.gif", {93, 19}, face);
        row("f1a11", ControlName::kapat, "button_kapat.gif", {93, 19}, face);
    }

    void shownCutAtTheBox()
    {
        QFETCH(QString, step);
        QFETCH(QString, box);
        QFETCH(QString, picture);
        QFETCH(QSize, shown);
        QFETCH(QColor, background);
        auto w = open(step);
        QVERIFY(w);
        QWidget *c = w->control(box);
        QVERIFY(c);
        const QImage source = file(picture);
        QVERIFY(!source.isNull());

        // What the box should show: its background, the picture on top at
        // 0,0, unscaled, clipped.
        QImage expected(c->size(), QImage::Format_RGB32);
        expected.fill(background);
        {
            QPainter p(&expected);
            p.drawImage(QPoint(0, 0), source);
        }
        const QImage screen = screenshot(w.get()).copy(c->geometry());
        QCOMPARE(screen.size(), expected.size());
        int wrong = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                wrong += screen.pixel(x, y) != expected.pixel(x, y);
        QCOMPARE(wrong, 0);

        // Beyond the picture: only background, so the cut lines are where
        // the box ends or the picture does.
        for (int y = 0; y < c->height(); ++y)
            for (int x = shown.width(); x < c->width(); ++x)
                QVERIFY(screen.pixelColor(x, y) == background);
        for (int y = shown.height(); y < c->height(); ++y)
            for (int x = 0; x < c->width(); ++x)
                QVERIFY(screen.pixelColor(x, y) == background);
        // The picture reaches the cut: its last shown column and row are not
        // all background (the trees stand on transparency, so test the
        // photo and the fully covered boxes).
        if (background != Qt::black || picture.endsWith(u".jpg"_s)) {
            int covered = 0;
            for (int y = 0; y < shown.height(); ++y)
                covered += screen.pixelColor(shown.width() - 1, y) != background;
            QVERIFY(covered > 0);
        }
    }

    // "Velmaris" on the offline banner is the orange (246, 181, 55) itself:
    // the palette holds it and the word's fully covered pixels use it;
    // nothing else in the picture is orange.
    void bannerWordInExactOrange()
    {
        const QColor orange(246, 181, 55);
        const QRect word(264, 40, 60, 12); // the ink of "Velmaris" on the second line

        QFile gif(QStringLiteral(ORVELA_ASSETS_DIR "/offline_banner.gif"));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        const QByteArray bytes = gif.readAll();
        QVERIFY(bytes.startsWith("GIF89a"));
        const auto at = [&bytes](qsizetype i) { return int(uchar(bytes.at(i))); };
        // The global colour table follows the 13-byte header.
        QVERIFY(at(10) & 0x80);
        const int entries = 2 << (at(10) & 7);
        QCOMPARE(entries, 128);
        QVERIFY(bytes.size() > 13 + 3 * entries);
        int inPalette = 0;
        for (int i = 0; i < entries; ++i)
            inPalette += QColor(at(13 + 3 * i), at(14 + 3 * i), at(15 + 3 * i)) == orange;
        QCOMPARE(inPalette, 1);

        const QImage banner = file(u"offline_banner.gif"_s).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(banner.size(), QSize(472, 64));
        int exact = 0;
        for (int y = 0; y < banner.height(); ++y) {
            for (int x = 0; x < banner.width(); ++x) {
                const QColor c = banner.pixelColor(x, y);
                const bool orangeHue = c.red() > 150 && c.red() - c.green() > 45 && c.blue() < 100;
                QVERIFY2(!orangeHue || word.contains(x, y), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
                exact += c == orange;
            }
        }
        // The upright of the "l" alone covers eleven pixels.
        QVERIFY2(exact >= 15, qPrintable(QString::number(exact)));
    }

    void pictureButtonsSizeThemselves()
    {
        for (const QString &step : {u"f1"_s, u"f1ab"_s, u"f1a11"_s, u"f1a122"_s}) {
            auto w = open(step);
            QVERIFY(w);
            for (QStringView name : {ControlName::ileri, ControlName::geri, ControlName::kapat})
                if (QWidget *b = control(w.get(), name))
                    QCOMPARE(b->size(), QSize(93, 19));
        }
    }

    // One picture serves both steps; both show it cut alike.
    void sharedPictureIsOnePicture()
    {
        auto f1 = open(u"f1"_s);
        QVERIFY(f1);
        const qint64 bundles = control<PictureBox>(f1.get(), ControlName::Picture1)->picture().cacheKey();
        const QImage onF1 = screenshot(f1.get()).copy(control(f1.get(), ControlName::Picture1)->geometry());
        f1.reset();
        auto f1a123 = open(u"f1a123"_s);
        QVERIFY(f1a123);
        QCOMPARE(control<PictureBox>(f1a123.get(), ControlName::Picture2)->picture().cacheKey(), bundles);
        QCOMPARE(screenshot(f1a123.get()).copy(control(f1a123.get(), ControlName::Picture2)->geometry()), onF1);
        const qint64 single = control<PictureBox>(f1a123.get(), ControlName::Picture1)->picture().cacheKey();
        f1a123.reset();
        auto f1a1 = open(u"f1a1"_s);
        QVERIFY(f1a1);
        QCOMPARE(control<PictureBox>(f1a1.get(), ControlName::Picture2)->picture().cacheKey(), single);
    }

    void windowIconHasBothSizes()
    {
        auto w = open(u"f1a12"_s);
        QVERIFY(w);
        const auto sizes = w->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
        // Transparent around the tree.
        const QImage big = w->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(qAlpha(big.pixel(0, 0)), 0);
        QVERIFY(qAlpha(big.pixel(16, 16)) == 255);
    }

    // The program carries exactly the pictures of its picture table, each
    // decodable at the size of its file in assets/.
    void builtInPicturesAreThoseOfTheTable()
    {
        QStringList expected;
        for (const PictureAsset &asset : pictureAssets()) {
            const QString file = asset.file.toString();
            expected.append(file);
            QCOMPARE(QImage(u":/assets/"_s + file).size(), PicturesTest::file(file).size());
        }
        QStringList builtIn = QDir(u":/assets"_s).entryList(QDir::Files);
        builtIn.sort();
        expected.sort();
        QCOMPARE(builtIn, expected);
    }

    // A missing or broken picture is reported, not shown as an empty box.
    void brokenPictureIsReported()
    {
        const PictureLibrary nowhere(u"/nonexistent"_s);
        QVERIFY_THROWS_EXCEPTION(PictureError, nowhere.picture(Asset::LogoPicture));
        QVERIFY_THROWS_EXCEPTION(PictureError, nowhere.windowIcon());
    }
};

QTEST_MAIN(PicturesTest)
#include "test_pictures.moc"
