// Step windows on a scaled screen (run with QT_SCALE_FACTOR set): every
// window scales as one piece, so rectangles, texts and pictures keep their
// places relative to each other and the pictures are cut where they are at
// 100 %.
#include "key/controlnames.h"
#include "support/keytesting.h"
#include "window/pictures.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

class HighDpiTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;
    qreal m_ratio = 1;

    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

    // Device pixels of a logical coordinate, and how far off a cut may be
    // when the scale is not a whole number.
    int device(qreal logical) const { return int(std::lround(logical * m_ratio)); }
    int slack() const { return m_ratio == std::floor(m_ratio) ? 0 : 1; }

    QRect deviceRect(const QRect &r) const
    {
        return QRect(QPoint(device(r.left()), device(r.top())),
                     QPoint(device(r.right() + 1) - 1, device(r.bottom() + 1) - 1));
    }

    // Bounding box of the pixels that differ from background.
    static QRect ink(const QImage &image, QColor background)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static QImage assetFile(const QString &name)
    {
        QImageReader reader(u":/assets/"_s + name);
        return reader.read();
    }

private Q_SLOTS:
    void initTestCase()
    {
        bool ok = false;
        const qreal wanted = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        if (!ok || wanted <= 1)
            QSKIP("runs with QT_SCALE_FACTOR above 1 (the highdpi tests)");
        m_pictures = std::make_unique<PictureLibrary>();
        auto w = open(u"f1"_s);
        QVERIFY(w);
        m_ratio = w->devicePixelRatioF();
        QCOMPARE(m_ratio, wanted);
    }

    void cleanup() { QVERIFY(stepWindows().isEmpty()); }

    // The window keeps its logical size; the screen shows it scaled.
    void windowScales_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QSize>("client");
        QTest::newRow("f1") << u"f1"_s << QSize(592, 400);
        QTest::newRow("f1a11") << u"f1a11"_s << QSize(592, 471);
    }

    void windowScales()
    {
        QFETCH(QString, step);
        QFETCH(QSize, client);
        auto w = open(step);
        QVERIFY(w);
        QCOMPARE(w->size(), client);
        const QImage shot = screenshot(w.get());
        QCOMPARE(shot.width(), device(client.width()));
        QCOMPARE(shot.height(), device(client.height()));
    }

    // Each picture shows as at 100 %, every pixel a square of the scale:
    // the black band beside it and the cut at the slot's edge scale with it.
    void picturesCutAsAtFullSize_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("band");   // black columns right of the picture, logical px
        QTest::addColumn<int>("bottom"); // black rows below it, logical px
        QTest::newRow("f1ab fascicle") << u"f1ab"_s << ControlName::Picture1.toString() << u"tree_needle_fascicle.gif"_s << 62 << 0;
        QTest::newRow("f1ab scale leaves") << u"f1ab"_s << ControlName::Picture2.toString() << u"tree_scale_leaves.gif"_s << 25 << 0;
        QTest::newRow("f1a1 flat needles") << u"f1a1"_s << ControlName::Picture1.toString() << u"tree_flat_needles.gif"_s << 15 << 0;
        QTest::newRow("f1 needle bundles") << u"f1"_s << ControlName::Picture1.toString() << u"tree_needle_bundles.gif"_s << 0 << 0;
        QTest::newRow("f1a121 photo") << u"f1a121"_s << ControlName::Picture3.toString() << u"tree_blue_spruce_photo.jpg"_s << 0 << 13;
        QTest::newRow("f1 logo") << u"f1"_s << ControlName::logo.toString() << u"logo_picture.gif"_s << 0 << 0;
        QTest::newRow("f1ab ileri") << u"f1ab"_s << ControlName::ileri.toString() << u"button_ileri.gif"_s << 0 << 0;
        QTest::newRow("f1a122 kapat") << u"f1a122"_s << ControlName::kapat.toString() << u"button_kapat.gif"_s << 0 << 0;
    }

    void picturesCutAsAtFullSize()
    {
        QFETCH(QString, step);
        QFETCH(QString, box);
        QFETCH(QString, file);
        QFETCH(int, band);
        QFETCH(int, bottom);
        auto w = open(step);
        QVERIFY(w);
        QWidget *c = w->control(box);
        QVERIFY(c);
        const QImage source = assetFile(file);
        QVERIFY(!source.isNull());
        const QColor background = c->palette().color(QPalette::Window);

        const QRect slot = deviceRect(c->geometry());
        const QImage shot = screenshot(w.get()).copy(slot);
        QCOMPARE(shot.size(), slot.size());

        // The black band and the bottom band, in device pixels.
        const int shownWidth = slot.width() - device(band);
        const int shownHeight = slot.height() - device(bottom);
        QVERIFY(qAbs(shownWidth - device(qMin(source.width(), c->width()))) <= slack());
        QVERIFY(qAbs(shownHeight - device(qMin(source.height(), c->height()))) <= slack());
        for (int y = 0; y < shot.height(); ++y)
            for (int x = shownWidth + slack(); x < shot.width(); ++x)
                QVERIFY2(shot.pixelColor(x, y) == background, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        for (int y = shownHeight + slack(); y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                QVERIFY2(shot.pixelColor(x, y) == background, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
        // Every shown pixel is the picture's pixel at that place, unsmoothed.
        QImage expected(c->size(), QImage::Format_RGB32);
        expected.fill(background);
        {
            QPainter p(&expected);
            p.drawImage(QPoint(0, 0), source);
        }
        int wrong = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                // Skip the rows and columns that straddle two picture pixels.
                const qreal lx = (x + 0.5) / m_ratio;
                const qreal ly = (y + 0.5) / m_ratio;
                if (slack() && (std::abs(lx - std::round(lx)) < 0.4 || std::abs(ly - std::round(ly)) < 0.4))
                    continue;
                wrong += shot.pixel(x, y) != expected.pixel(int(lx), int(ly));
            }
        }
        QCOMPARE(wrong, 0);
    }

    // The footer's grey strip runs from 8 to 584 logical pixels.
    void footerStripScales()
    {
        auto w = open(u"f1"_s);
        QVERIFY(w);
        const QImage shot = screenshot(w.get());
        const QColor face = w->palette().color(QPalette::Window);
        const QColor grey(128, 128, 128);
        const int top = device(378);
        const int bottom = device(378 + 16) - 1;
        for (int y : {top, bottom}) {
            for (int x = device(8); x < device(584); ++x)
                QVERIFY2(shot.pixelColor(x, y) == grey, qPrintable(u"%1,%2"_s.arg(x).arg(y)));
            QCOMPARE(shot.pixelColor(device(8) - 1, y), face);
            QCOMPARE(shot.pixelColor(device(584), y), face);
        }
        QCOMPARE(shot.pixelColor(device(300), top - 1), face);
        QCOMPARE(shot.pixelColor(device(300), bottom + 1), face);
        if (m_ratio == 2) {
            // The figures of the layout at twice the size.
            QCOMPARE(device(8), 16);
            QCOMPARE(device(584), 1168);
        }
    }

    // Texts grow with their boxes: the ink of each label on the scaled
    // screen is where the same label drawn at 100 % has it, times the scale,
    // and stays inside its box.
    void textsScaleWithTheirBoxes_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("label");
        QTest::newRow("f1 note") << u"f1"_s << ControlName::Label1.toString();
        QTest::newRow("f1ab note") << u"f1ab"_s << ControlName::Label1.toString();
        QTest::newRow("f1ab credit") << u"f1ab"_s << ControlName::Label2.toString();
        QTest::newRow("f1ab email") << u"f1ab"_s << ControlName::email.toString();
        QTest::newRow("f1a11 link1") << u"f1a11"_s << ControlName::link1.toString();
        QTest::newRow("f1a121 name") << u"f1a121"_s << ControlName::Label11.toString();
        QTest::newRow("f1a122 description") << u"f1a122"_s << ControlName::Label4.toString();
        QTest::newRow("f1a123 option") << u"f1a123"_s << ControlName::Option3.toString();
    }

    void textsScaleWithTheirBoxes()
    {
        QFETCH(QString, step);
        QFETCH(QString, label);
        auto w = open(step);
        QVERIFY(w);
        QWidget *c = w->control(label);
        QVERIFY(c);
        QWidget *top = w.get();
        const QColor background = c->palette().color(QPalette::Window);

        // The same control drawn at 100 %.
        QImage full(c->size(), QImage::Format_RGB32);
        full.setDevicePixelRatio(1);
        full.fill(background);
        c->render(&full, {}, {}, QWidget::DrawChildren);
        const QRect atFull = ink(full, background);
        QVERIFY(!atFull.isEmpty());

        const QRect box = deviceRect(QRect(c->mapTo(top, QPoint(0, 0)), c->size()));
        const QImage scaled = screenshot(top).copy(box);
        const QRect atScale = ink(scaled, background);
        QVERIFY(!atScale.isEmpty());
        QVERIFY(QRect(QPoint(0, 0), box.size()).contains(atScale));

        // Glyphs are hinted per size, so allow a pixel or two of the 100 %
        // drawing, scaled, at each edge.
        const int tolerance = device(2);
        auto near = [tolerance](int a, int b) { return qAbs(a - b) <= tolerance; };
        const QString where = u"100 %: %1,%2 %3x%4; scaled: %5,%6 %7x%8"_s.arg(atFull.x()).arg(atFull.y())
                                  .arg(atFull.width()).arg(atFull.height()).arg(atScale.x()).arg(atScale.y())
                                  .arg(atScale.width()).arg(atScale.height());
        QVERIFY2(near(atScale.left(), device(atFull.left())), qPrintable(where));
        QVERIFY2(near(atScale.top(), device(atFull.top())), qPrintable(where));
        QVERIFY2(near(atScale.right() + 1, device(atFull.right() + 1)), qPrintable(where));
        QVERIFY2(near(atScale.bottom() + 1, device(atFull.bottom() + 1)), qPrintable(where));
    }
};

QTEST_MAIN(HighDpiTest)
#include "test_highdpi.moc"
