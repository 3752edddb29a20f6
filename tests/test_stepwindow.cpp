// The step windows as the user sees them: places, fonts, focus, pixels.
#include "key/controlnames.h"
#include "key/stepcontent.h"
#include "support/keytesting.h"
#include "window/optionbutton.h"
#include "window/pictures.h"
#include "window/stepwindow.h"
#include "window/textlabel.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

namespace {

// Every step of the key, from the content table.
QStringList stepIds()
{
    QStringList ids;
    // The ids are read from the content table, not listed here by hand, so a step added to the
    // table is covered by noTextIsCut() without a change to this file.
    for (const Orvela::Step &step : Orvela::allSteps())
        ids.append(Orvela::stepName(step.id).toString());
    return ids;
}

// Filled during static initialisation, before main() has made the application object, so
// allSteps() and stepName() must work without one.
const QStringList allStepIds = stepIds();

// Compared for exact equality with screen pixels. A text pixel that is only partly blended into
// the grey therefore counts as not grey, which the search for the last text column relies on.
QColor grey() { return QColor(128, 128, 128); }

} // namespace

// The tests share one picture library, and otherwise each opens its own window and lets it go on
// return. Nothing but the library is carried from one test or data row to the next, so they can
// run singly or in any order.
class StepWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;

    // The caller owns the window. It is closed when the local pointer leaves the test function,
    // also when a failed check returns early, and the library in m_pictures outlives it.
    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

private Q_SLOTS:
    // Runs once before the first test. Until then m_pictures is null and open() must not be
    // called, since it dereferences the pointer.
    void initTestCase() { m_pictures = std::make_unique<PictureLibrary>(); }

    // Runs after each data row as well as after each plain test. The local window pointers are
    // gone by then, so a step window found here has outlived its owner.
    void cleanup() { QVERIFY(stepWindows().isEmpty()); }

    void window_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<QString>("focus");
        // f1 is the one step that offers the maximise button.
        QTest::newRow("f1") << u"f1"_s << 400 << true << ControlName::ileri.toString();
        QTest::newRow("f1ab") << u"f1ab"_s << 400 << false << ControlName::ileri.toString();
        QTest::newRow("f1a123") << u"f1a123"_s << 400 << false << ControlName::ileri.toString();
        QTest::newRow("f1a1") << u"f1a1"_s << 400 << false << ControlName::ileri.toString();
        QTest::newRow("f1a12") << u"f1a12"_s << 400 << false << ControlName::ileri.toString();
        // The three steps with species cards start with the focus on geri instead of ileri, and
        // each has a height of its own.
        QTest::newRow("f1a11") << u"f1a11"_s << 471 << false << ControlName::geri.toString();
        QTest::newRow("f1a121") << u"f1a121"_s << 461 << false << ControlName::geri.toString();
        QTest::newRow("f1a122") << u"f1a122"_s << 447 << false << ControlName::geri.toString();
    }

    void window()
    {
        QFETCH(QString, step);
        QFETCH(int, height);
        QFETCH(bool, maximise);
        QFETCH(QString, focus);
        auto w = open(step);
        QVERIFY(w);
        QCOMPARE(w->objectName(), step);
        // size() leaves the window frame out, so 592 by height is the area the controls are laid
        // out in.
        QCOMPARE(w->size(), QSize(592, height));
        QVERIFY(w->windowTitle().startsWith(u"ORVELA - "_s));
        QVERIFY(w->windowTitle().endsWith(u" - "_s + step));
        // Needed besides the two checks above, because those may match the same separator: "ORVELA
        // - f1" would pass both with a count of 1. Two separators mean that something stands
        // between the name and the step id, and that it holds no separator itself.
        QCOMPARE(w->windowTitle().count(u" - "_s), 2);
        // The masked flags are turned into a bool because QCOMPARE wants both sides to be of one
        // type.
        QCOMPARE(bool(w->windowFlags() & Qt::WindowMaximizeButtonHint), maximise);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(w->parentWidget() == nullptr);
        QVERIFY(!w->isModal());

        const QRect screen = w->screen()->availableGeometry();
        // geometry() is without the frame too, so it is the inner area that has to be centred. One
        // pixel of play allows for integer centres: a width of 592 from x 0 ends at 591, and its
        // centre is 295, not 295.5.
        QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w->geometry().center().y() - screen.center().y()) <= 1);

        // The control that has the focus when the window is active.
        QVERIFY(w->focusWidget());
        // QWidget::focusWidget() gives the child that will have the focus once the window is
        // active, so no activation is needed here. tabOrder() asks the application instead and has
        // to activate the window first.
        QCOMPARE(w->focusWidget()->objectName(), focus);

        // Everything is there and visible; no option selected.
        for (QWidget *c : w->controls()) {
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
            // geometry() is relative to the parent, which for an option is the frame, so the
            // parent's offset is added first. On f1, Option1 at 112,8 in the frame at 8,282 comes
            // to 120,290 in the window. For a direct child of the window the offset is 0,0.
            QVERIFY2(w->rect().contains(c->geometry().translated(c->parentWidget()->mapTo(w.get(), QPoint()))),
                     qPrintable(c->objectName()));
        }
        // The search goes through the whole tree, so options inside a frame are found. On a step
        // without options the loop does nothing.
        for (OptionButton *o : w->findChildren<OptionButton *>())
            QVERIFY(!o->isChecked());

        // The offline picture lies directly in front of the web view.
        QWidget *view = control(w.get(), ControlName::WebBrowser1);
        QWidget *offline = control(w.get(), ControlName::offlineimg);
        QVERIFY(view && offline);
        QCOMPARE(view->geometry(), offline->geometry());
        // Equal rectangles do not tell which of the two is in front. childAt() returns the topmost
        // visible child at the point, so a web view stacked above the picture would be returned
        // instead and fail the check.
        QCOMPARE(w->childAt(offline->geometry().center()), offline);
    }

    // Rectangles as the pixel figures of the arrangement give them.
    void placesInPixels_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Names the row after step and control, so that a failure tells which rectangle is wrong.
        // The view is turned into a QString because the column has that type and QFETCH asks for
        // the same one.
        auto row = [](const char *step, QStringView name, QRect r) {
            QTest::addRow("%s %s", step, qUtf8Printable(name.toString())) << QString::fromLatin1(step) << name.toString() << r;
        };
        row("f1", ControlName::logo, {8, 10, 93, 60});
        row("f1", ControlName::offlineimg, {110, 8, 472, 64});
        row("f1", ControlName::WebBrowser1, {110, 8, 472, 64});
        row("f1", ControlName::Picture1, {120, 82, 145, 201});
        row("f1", ControlName::Picture2, {332, 82, 145, 201});
        row("f1", ControlName::Frame1, {8, 282, 569, 25});
        // Option rectangles count from the frame, not from the window. Frame1 starts at x 8, so
        // 112 here is 120 in the window, the x of Picture1.
        row("f1", ControlName::Option1, {112, 8, 145, 17});
        row("f1", ControlName::Option2, {320, 8, 145, 17});
        row("f1", ControlName::Label1, {16, 322, 569, 17});
        row("f1", ControlName::kapat, {8, 354, 93, 19});
        row("f1", ControlName::ileri, {488, 354, 93, 19});
        // Label2 covers x 8 to 448 and email 447 to 583. They overlap by two columns, so the
        // footer has no gap between them; footerIsOneGreyStrip() checks this on screen.
        row("f1", ControlName::Label2, {8, 378, 441, 16});
        row("f1", ControlName::email, {447, 378, 137, 16});
        // On f1ab the controls listed here stand 2 pixels higher than on f1: the logo at 8 instead
        // of 10, the buttons at 352 instead of 354, the footer at 376 instead of 378. A figure
        // copied from one step to the other is wrong by that much.
        row("f1ab", ControlName::logo, {8, 8, 93, 60});
        row("f1ab", ControlName::offlineimg, {110, 6, 472, 64});
        row("f1ab", ControlName::Picture1, {120, 80, 145, 201});
        row("f1ab", ControlName::geri, {8, 352, 93, 19});
        row("f1ab", ControlName::kapat, {240, 352, 93, 19});
        row("f1ab", ControlName::ileri, {488, 352, 93, 19});
        row("f1ab", ControlName::Label2, {8, 376, 441, 16});
        row("f1a123", ControlName::Picture1, {8, 80, 145, 201});
        row("f1a123", ControlName::Picture2, {220, 80, 145, 201});
        row("f1a123", ControlName::Picture3, {432, 80, 145, 201});
        row("f1a123", ControlName::Option1, {0, 8, 145, 17});
        row("f1a123", ControlName::Option2, {213, 8, 145, 17});
        row("f1a123", ControlName::Option3, {424, 8, 145, 17});
        row("f1a123", ControlName::Label1, {8, 322, 569, 17});
        row("f1a11", ControlName::Picture3, {432, 80, 145, 201});
        row("f1a11", ControlName::link1, {8, 376, 145, 33});
        // Without ileri in the row, kapat takes the right-hand place at x 488 that ileri has on
        // f1.
        row("f1a11", ControlName::kapat, {488, 424, 93, 19});
        row("f1a11", ControlName::email, {447, 448, 137, 16});
        row("f1a121", ControlName::Label14, {8, 392, 569, 17});
        row("f1a121", ControlName::Label13, {432, 320, 145, 25});
        row("f1a121", ControlName::email, {447, 440, 137, 16});
        row("f1a122", ControlName::Picture2, {220, 80, 145, 201});
        row("f1a122", ControlName::Label4, {220, 288, 145, 59});
        row("f1a122", ControlName::geri, {8, 400, 93, 19});
        row("f1a122", ControlName::email, {447, 424, 137, 16});
    }

    void placesInPixels()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        auto w = open(step);
        QVERIFY(w);
        // Null when the step has no control of that name, so a row with a wrong name fails at the
        // next check and not in geometry().
        QWidget *c = w->control(name);
        QVERIFY(c);
        QCOMPARE(c->geometry(), rect);
    }

    // Each option button stands under the picture slot of its number.
    void optionsUnderTheirSlots()
    {
        for (const QString &step : {u"f1"_s, u"f1ab"_s, u"f1a123"_s}) {
            auto w = open(step);
            QVERIFY(w);
            for (int n = 0; n < 3; ++n) {
                // The two name tables are read with the same index, so their entries must stay in
                // the same order.
                QWidget *option = w->control(ControlName::optionButtons[n]);
                QWidget *slot = w->control(ControlName::pictureSlots[n]);
                // Both or neither: a step without an n-th option must have no n-th picture slot
                // either, and the reverse. After this check it is enough to test the option alone
                // before both are used.
                QCOMPARE(bool(option), bool(slot));
                if (!option)
                    continue;
                const QPoint at = option->mapTo(w.get(), QPoint());
                // Worked for Option2 on f1: 320 in the frame plus the frame's 8 gives 328, against
                // 332 for Picture2, a difference of exactly the 4 allowed. Only the column is
                // compared here, not the height.
                QVERIFY(qAbs(at.x() - slot->x()) <= 4); // Option2 starts 60 twips left of its slot
                // wholly visible inside the frame
                QVERIFY(option->parentWidget()->rect().contains(option->geometry()));
            }
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("verdana");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<int>("alignment");
        // Kept as plain int to match the column type; fonts() casts the label's alignment to int
        // in the same way.
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        QTest::newRow("f1 note: window font") << u"f1"_s << ControlName::Label1.toString() << false << false << false << left;
        QTest::newRow("f1ab note") << u"f1ab"_s << ControlName::Label1.toString() << true << false << false << left;
        // An option button is not a QLabel, so fonts() skips the label checks for it and the -1 is
        // not compared with anything.
        QTest::newRow("choice") << u"f1a123"_s << ControlName::Option3.toString() << true << false << false << -1;
        QTest::newRow("credit") << u"f1"_s << ControlName::Label2.toString() << true << true << false << left;
        QTest::newRow("email") << u"f1a11"_s << ControlName::email.toString() << true << true << false << right;
        QTest::newRow("card line") << u"f1a121"_s << ControlName::Label9.toString() << true << false << false << left;
        QTest::newRow("card name") << u"f1a121"_s << ControlName::Label12.toString() << true << true << false << centre;
        QTest::newRow("species link") << u"f1a11"_s << ControlName::link2.toString() << true << false << true << centre;
        QTest::newRow("result note") << u"f1a121"_s << ControlName::Label14.toString() << true << false << false << left;
    }

    void fonts()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(bool, verdana);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        QFETCH(int, alignment);
        auto w = open(step);
        QVERIFY(w);
        QWidget *c = w->control(name);
        QVERIFY(c);
        const QFont f = c->font();
        if (verdana) {
            QCOMPARE(f.family(), u"Verdana"_s);
            // 8.25 points are 11 pixels at 96 dots per inch: 8.25 * 96 / 72 = 11. QFontInfo
            // reports the font really in use and not the one asked for, so a replacement of
            // another size shows up in the next check.
            QCOMPARE(f.pointSizeF(), 8.25);
            QCOMPARE(QFontInfo(f).pixelSize(), 11);
        } else {
            // Without a font of its own the control must have the window's font in full, not just
            // the same family.
            QCOMPARE(f, w->font());
        }
        QCOMPARE(f.bold(), bold);
        QCOMPARE(f.underline(), underline);
        if (auto *label = qobject_cast<QLabel *>(c)) {
            // The mask drops the vertical part, which has its own check below; otherwise AlignTop
            // would make the two values differ.
            QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
            QVERIFY(label->alignment() & Qt::AlignTop);
            QVERIFY(label->wordWrap());
            // Only the labels that open an address take the focus.
            const bool opens = name == ControlName::email || name.startsWith(u"link");
            QCOMPARE(label->focusPolicy(), opens ? Qt::StrongFocus : Qt::NoFocus);
        }
    }

    // Tab walks the controls that take the focus, in the window's tab order.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("order");
        // A row must name each stop of one full round. A control that takes the focus but is left
        // out here appears in the place of the next one. Of the options a single one is listed,
        // since Tab does not stop at the others.
        QTest::newRow("f1") << u"f1"_s
                            << QStringList{ControlName::ileri.toString(), ControlName::kapat.toString(), ControlName::logo.toString(), ControlName::Picture2.toString(),
                                           ControlName::Picture1.toString(), ControlName::offlineimg.toString(), ControlName::WebBrowser1.toString(),
                                           ControlName::Option2.toString(), ControlName::email.toString()};
        QTest::newRow("f1a123") << u"f1a123"_s
                                << QStringList{ControlName::ileri.toString(), ControlName::Option1.toString(), ControlName::geri.toString(), ControlName::kapat.toString(),
                                               ControlName::email.toString(), ControlName::WebBrowser1.toString(), ControlName::offlineimg.toString(), ControlName::Picture1.toString(),
                                               ControlName::Picture2.toString(), ControlName::Picture3.toString(), ControlName::logo.toString()};
        QTest::newRow("f1a122") << u"f1a122"_s
                                << QStringList{ControlName::geri.toString(), ControlName::kapat.toString(), ControlName::email.toString(), ControlName::WebBrowser1.toString(),
                                               ControlName::offlineimg.toString(), ControlName::Picture2.toString(), ControlName::logo.toString(), ControlName::link2.toString()};
    }

    void tabOrder()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, order);
        auto w = open(step);
        QVERIFY(w);
        w->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // walk cannot start before this.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QStringList seen;
        for (int i = 0; i < order.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The name is noted before the key is pressed. Nine names on f1 thus go with nine
            // Tabs, and the ninth leads from email back to ileri, which the last check of this
            // test looks for.
            seen << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.front()); // and round again
    }

    // Resizing shows bare background and moves nothing.
    void resizingMovesNothing()
    {
        auto w = open(u"f1a121"_s);
        QVERIFY(w);
        // The rectangles are matched by index later on, so this relies on controls() giving the
        // same order both times.
        QList<QRect> before;
        for (QWidget *c : w->controls())
            before << c->geometry();
        w->resize(800, 600);
        // The window system may deliver the new size later, so the test waits for it. Without the
        // wait the comparison could run on the old layout and prove nothing.
        QTRY_COMPARE(w->size(), QSize(800, 600));
        for (int i = 0; i < w->controls().size(); ++i)
            QCOMPARE(w->controls()[i]->geometry(), before[i]);
        const QImage shot = screenshot(w.get());
        const QColor face = w->palette().color(QPalette::Window);
        // Both points lie outside the former 592 by 461 area, the first to its right and the
        // second below it. They show what the resize has uncovered.
        QCOMPARE(shot.pixelColor(700, 300), face);
        QCOMPARE(shot.pixelColor(300, 550), face);
    }

    // Pixels the arrangement implies, read off the screen.
    void footerIsOneGreyStrip_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("top");
        // The tops are the y of Label2 and email on the same step in placesInPixels_data(); a
        // change of one needs the other.
        QTest::newRow("f1") << u"f1"_s << 378;
        QTest::newRow("f1ab") << u"f1ab"_s << 376;
        QTest::newRow("f1a11") << u"f1a11"_s << 448;
        QTest::newRow("f1a122") << u"f1a122"_s << 424;
    }

    void footerIsOneGreyStrip()
    {
        QFETCH(QString, step);
        QFETCH(int, top);
        auto w = open(step);
        QVERIFY(w);
        const QImage shot = screenshot(w.get());
        const QColor face = w->palette().color(QPalette::Window);
        // Below the text line the strip is bare grey from 8 to 583.
        for (int y : {top, top + 15}) {
            // The two rows are the first and the last of a strip 16 pixels high. The run from 8 to
            // 583 crosses the join of the two labels, so a gap there would fail, and the pixels at
            // 7 and 584 show that the strip goes no further.
            for (int x = 8; x < 584; ++x)
                QVERIFY2(shot.pixelColor(x, y) == grey(), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
            QCOMPARE(shot.pixelColor(7, y), face);
            QCOMPARE(shot.pixelColor(584, y), face);
        }
        QCOMPARE(shot.pixelColor(300, top - 1), face);
        QCOMPARE(shot.pixelColor(300, top + 16), face);
        // The address ends one blank before the right end of the strip.
        int lastText = -1;
        // Columns are visited from left to right, so the last hit is the rightmost column with
        // text. With no text at all lastText stays -1 and the first check below fails.
        for (int x = 447; x < 584; ++x)
            for (int y = top; y < top + 16; ++y)
                if (shot.pixelColor(x, y) != grey())
                    lastText = x;
        QVERIFY(lastText > 560);
        // The label ends at column 583, so at least the columns 582 and 583 must be free of text.
        // The room comes from the single blank at the end of the address, which textsAsWritten()
        // checks.
        QVERIFY(lastText < 582);
    }

    void emptySlotsAreBlack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("slots");
        // A row names only the slots expected to be empty; what the step's other slots show is not
        // tested here.
        QTest::newRow("f1a12") << u"f1a12"_s << QStringList{ControlName::Picture1.toString(), ControlName::Picture2.toString()};
        QTest::newRow("f1a11") << u"f1a11"_s << QStringList{ControlName::Picture1.toString(), ControlName::Picture2.toString(), ControlName::Picture3.toString()};
        QTest::newRow("f1a121") << u"f1a121"_s << QStringList{ControlName::Picture1.toString(), ControlName::Picture2.toString()};
        QTest::newRow("f1a122") << u"f1a122"_s << QStringList{ControlName::Picture2.toString()};
    }

    void emptySlotsAreBlack()
    {
        QFETCH(QString, step);
        // This name compiles only with Qt's keyword macros switched off, since slots is otherwise
        // a macro. The class uses Q_SLOTS for the same reason.
        QFETCH(QStringList, slots);
        auto w = open(step);
        QVERIFY(w);
        const QImage shot = screenshot(w.get());
        for (const QString &name : slots) {
            const QRect r = w->control(name)->geometry();
            QCOMPARE(r.size(), QSize(145, 201));
            // bottom() and right() are the last row and column inside the rectangle, hence <= in
            // both loops. The slot must be black up to its edge, so a border of another colour
            // would fail.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    QVERIFY2(shot.pixelColor(x, y) == Qt::black, qPrintable(name));
            // Guards against a shot that is black throughout, and shows that the slot ends where
            // its rectangle does. For Picture3 at 432,80 the right edge is 576, so the pixel read
            // is 577,180.
            QVERIFY(shot.pixelColor(r.right() + 1, r.top() + 100) != Qt::black);
        }
    }

    void speciesLinksAreBlueAndUnderlined()
    {
        auto w = open(u"f1a11"_s);
        QVERIFY(w);
        const QImage shot = screenshot(w.get());
        const QColor face = w->palette().color(QPalette::Window);
        for (QStringView name : {ControlName::link1, ControlName::link2, ControlName::link3}) {
            const QRect r = control(w.get(), name)->geometry();
            int blue = 0, longestBlueRun = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                int run = 0;
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Blue text blended into a neutral grey keeps red and green equal and blue at
                    // least as high: half of 240,240,240 and half of 0,0,255 gives about
                    // 120,120,247. Text smoothed per colour channel would break this, so the test
                    // needs plain grey smoothing.
                    QVERIFY2(c.red() == c.green() && c.blue() >= c.red(), qPrintable(name.toString())); // blue on face only
                    if (c == QColor(0, 0, 255)) {
                        ++blue;
                        longestBlueRun = qMax(longestBlueRun, ++run);
                    } else {
                        run = 0;
                    }
                }
            }
            QVERIFY2(blue > 100, qPrintable(name.toString()));
            // Blue pixels alone could be letters only. An unbroken run of more than 60 in one row
            // is longer than the strokes of a letter at this size, so it has to be the underline.
            // The run starts anew in each row.
            QVERIFY2(longestBlueRun > 60, qPrintable(name.toString())); // the underline
            QCOMPARE(shot.pixelColor(r.left(), r.top()), face);
        }
    }

    void textsAsWritten()
    {
        auto w = open(u"f1a123"_s);
        QVERIFY(w);
        QCOMPARE(control<QAbstractButton>(w.get(), ControlName::Option2)->text(), u"İki veya daha fazla"_s);
        QCOMPARE(control<QLabel>(w.get(), ControlName::Label1)->text(), u"Not : İğne yaprak sayısını kontrol ediniz."_s);
        const QString email = control<QLabel>(w.get(), ControlName::email)->text();
        // Takes what follows the first @, strips its blanks and puts a single one back. With the
        // next check this means exactly one blank at the end. A text without an @ fails, because
        // it would then have to end in an @ and a blank.
        QVERIFY(email.endsWith(u'@' + email.section(u'@', 1).trimmed() + u' '));
        QVERIFY(!email.endsWith(u"  "_s));
        QVERIFY(!email.startsWith(u' '));
        const QString credit = control<QLabel>(w.get(), ControlName::Label2)->text();
        QVERIFY(credit.contains(u"Zerkavo"_s));
        QCOMPARE(credit, credit.trimmed());
        // Closes the first window before the second is opened. The assignment alone would build
        // the new window while the old one still stood.
        w.reset();

        w = open(u"f1a121"_s);
        QVERIFY(w);
        // The label must be there and visible although it has no text; noTextIsCut() passes over
        // empty labels, so it would not notice one missing.
        auto *empty = control<QLabel>(w.get(), ControlName::Label13);
        QVERIFY(empty && empty->isVisible());
        QVERIFY(empty->text().isEmpty());
        QCOMPARE(control<QLabel>(w.get(), ControlName::link1)->text(), u"Picea orientalis (L.) Link."_s);
    }

    // Each card's species link names the plant of that card's common name,
    // in the table and in the window, and fits its label on screen: at most
    // two lines, each whole and underlined.
    void speciesLinkOfEachCard_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("commonName");
        QTest::addColumn<QString>("scientificName");
        auto row = [](const char *step, QStringView link, QStringView nameLabel,
                      const QString &common, const QString &scientific) {
            QTest::addRow("%s %s", step, qUtf8Printable(link.toString())) << QString::fromLatin1(step) << link.toString()
                                               << nameLabel.toString() << common << scientific;
        };
        row("f1a11", ControlName::link1, ControlName::Label10, u"Uludağ Göknarı"_s, u"Abies nordmanniana ssp.bornmülleriana"_s);
        row("f1a11", ControlName::link2, ControlName::Label11, u"Doğu karadeniz Göknarı"_s, u"Abies nordmanniana ssp.nordmanniana"_s);
        row("f1a11", ControlName::link3, ControlName::Label12, u"Kazdağı Göknarı"_s, u"Abies nordmanniana ssp.equi-trojani"_s);
        row("f1a121", ControlName::link1, ControlName::Label10, u"Doğu Ladini"_s, u"Picea orientalis (L.) Link."_s);
        row("f1a121", ControlName::link2, ControlName::Label11, u"Ak Ladin"_s, u"Picea glauca"_s);
        row("f1a121", ControlName::link3, ControlName::Label12, u"Mavi Ladin"_s, u"Picea pungens"_s);
        // f1a122 has a single card in the middle column, so its link is link2 and its name label
        // Label11, and not the first of each.
        row("f1a122", ControlName::link2, ControlName::Label11, u"Avrupa Ladini"_s, u"Picea abies"_s);
    }

    void speciesLinkOfEachCard()
    {
        QFETCH(QString, step);
        QFETCH(QString, link);
        QFETCH(QString, nameLabel);
        QFETCH(QString, commonName);
        QFETCH(QString, scientificName);

        // The table: the card that holds the link holds the common name.
        const std::optional<StepId> id = stepNamed(step);
        // Empty for a name that is no step, so it has to be checked before it is dereferenced on
        // the next line.
        QVERIFY(id);
        const Step *content = &stepContent(*id);
        // The card is looked up by the control name of its link and not by position, so the order
        // of the cards in the table does not matter.
        const auto card = std::find_if(content->cards.begin(), content->cards.end(),
                                       [&](const Card &c) { return c.scientificName.control == link; });
        QVERIFY(card != content->cards.end());
        QCOMPARE(card->scientificName.text.toString(), scientificName);
        QCOMPARE(card->commonName.control.toString(), nameLabel);
        QCOMPARE(card->commonName.text.toString(), commonName);

        // The window: the link stands under the name, in the same column.
        auto w = open(step);
        QVERIFY(w);
        auto *label = qobject_cast<QLabel *>(w->control(link));
        auto *name = qobject_cast<QLabel *>(w->control(nameLabel));
        QVERIFY(label && name);
        QCOMPARE(label->text(), scientificName);
        QCOMPARE(name->text(), commonName);
        QCOMPARE(label->x(), name->x());
        QCOMPARE(label->width(), name->width());
        QVERIFY(label->y() >= name->geometry().bottom());

        // What the label draws: wrapped at blanks and hyphens, never
        // wider than the label, no more lines than the height holds.
        const QRect area = label->contentsRect();
        const QFontMetrics metrics(label->font());
        // The result may be larger than the area passed in: the text is wrapped to the width, but
        // the height grows with the lines. That is why contains() below can tell whether the text
        // fits.
        const QRect drawn = metrics.boundingRect(area, int(Qt::TextWordWrap) | label->alignment().toInt(),
                                                 scientificName);
        // Rounded because the drawn height need not be an exact multiple of the line spacing. With
        // a spacing of 13, a height of 26 or 25 gives 2 lines.
        const int lines = qRound(double(drawn.height()) / metrics.lineSpacing());
        QVERIFY2(lines >= 1 && lines <= 2, qPrintable(QString::number(lines)));
        QVERIFY2(area.contains(drawn), qPrintable(u"%1 x %2 in %3 x %4"_s.arg(drawn.width())
                                                      .arg(drawn.height()).arg(area.width())
                                                      .arg(area.height())));

        // On screen: one underline for each of those lines, all inside the
        // label, so no line is cut off at its foot.
        const QImage shot = screenshot(w.get()).copy(label->geometry());
        // Long enough to leave out the level strokes of single letters, short enough for the
        // shorter line of a wrapped name.
        const int underlineLength = 20;
        QList<int> underlines;
        for (int y = 0; y < shot.height(); ++y) {
            int run = 0, longest = 0;
            for (int x = 0; x < shot.width(); ++x) {
                run = shot.pixelColor(x, y) == QColor(0, 0, 255) ? run + 1 : 0;
                longest = qMax(longest, run);
            }
            // A row directly after the last one noted belongs to the same underline. With blue in
            // rows 14 and 15, 14 is noted and 15 is skipped because 14 < 14 is false. This holds
            // for underlines up to two rows thick; a third row would be counted as a new one.
            if (longest >= underlineLength && (underlines.isEmpty() || underlines.last() < y - 1))
                underlines << y;
        }
        // The font metrics and the screen must agree. A second line cut off at the foot would lose
        // its underline and leave one fewer than computed.
        QCOMPARE(underlines.size(), lines);
        // Ink reaches no edge of the label: the text is not clipped.
        const QColor face = w->palette().color(QPalette::Window);
        for (int x = 0; x < shot.width(); ++x)
            QVERIFY2(shot.pixelColor(x, shot.height() - 1) == face, qPrintable(QString::number(x)));
        for (int y = 0; y < shot.height(); ++y) {
            QCOMPARE(shot.pixelColor(0, y), face);
            QCOMPARE(shot.pixelColor(shot.width() - 1, y), face);
        }
    }

    // Every label's text fits: nothing is cut at the label's height.
    void noTextIsCut()
    {
        for (const QString &step : allStepIds) {
            auto w = open(step);
            QVERIFY(w);
            for (TextLabel *label : w->findChildren<TextLabel *>()) {
                if (label->text().isEmpty())
                    continue;
                // The height the wrapped text needs at the label's real width. It is compared with
                // one pixel of play, and the message carries step, label and needed height, since
                // one run covers all steps.
                const int needed = label->heightForWidth(label->width());
                QVERIFY2(needed <= label->height() + 1,
                         qPrintable(step + u' ' + label->objectName() + u' ' + QString::number(needed)));
            }
            // Option texts are checked by width only, against the size the button asks for, which
            // includes its round mark as well as the text.
            for (QAbstractButton *option : w->findChildren<OptionButton *>())
                QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->text()));
        }
    }
};

// Makes the application object and then runs the private slots, each with its _data function
// first. The moc file has to be included below because a class with Q_OBJECT is declared in this
// source file.
QTEST_MAIN(StepWindowTest)
#include "test_stepwindow.moc"
