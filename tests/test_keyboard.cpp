// The key by keyboard alone: keys typed through the X server (XTest, as
// xdotool sends them) on real step windows, and the focus indicator read
// back from the screen.
#include "key/controlnames.h"
#include "key/stepcontent.h"
#include "navigation/keynavigator.h"
#include "support/keytesting.h"
#include "testing/keytour.h"
#include "window/optionbutton.h"
#include "window/picturebox.h"
#include "window/pictures.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

namespace {

// Types the keys (X key names) through the X server, to the window that has
// the X input focus, as a keyboard does.
bool typeKeys(const QStringList &keys)
{
    return QProcess::execute(u"xdotool"_s, QStringList{u"key"_s, u"--clearmodifiers"_s} + keys) == 0;
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// What the box shows as laid out: its background, its picture on top.
QImage laidOut(PictureBox *box)
{
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(box->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(QPoint(0, 0), box->picture());
    return image;
}

QImage onScreen(StepWindow *window, QWidget *control)
{
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    return screenshot(window).copy(r);
}

// Pixels that differ from the laid-out box, and how many of them lie on the
// two-pixel ring inside its edge.
struct Difference {
    int pixels = 0;
    int onRing = 0;
    bool allSides = false;
};

Difference differenceFromLayout(StepWindow *window, PictureBox *box)
{
    const QImage shown = onScreen(window, box);
    const QImage expected = laidOut(box);
    Difference d;
    bool top = false, bottom = false, left = false, right = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == expected.pixel(x, y))
                continue;
            ++d.pixels;
            const bool ring = x < 2 || y < 2 || x >= shown.width() - 2 || y >= shown.height() - 2;
            d.onRing += ring;
            top |= y < 2;
            bottom |= y >= shown.height() - 2;
            left |= x < 2;
            right |= x >= shown.width() - 2;
        }
    }
    d.allSides = top && bottom && left && right;
    return d;
}


// Contrast of two colours as the usual formula has it: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter over the darker.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focus indicator of one control, measured between the same pixels
// focused and unfocused: the highest contrast of any pixel, and the lowest,
// along the control's edge, of the best of the two pixels inside it there.
struct RingContrast {
    double best = 1;
    double weakestAlongEdge = 1;
};

RingContrast ringContrast(const QImage &focused, const QImage &unfocused)
{
    RingContrast r;
    const int w = focused.width(), h = focused.height();
    auto at = [&](int x, int y) { return contrast(focused.pixel(x, y), unfocused.pixel(x, y)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.best = std::max(r.best, at(x, y));
    r.weakestAlongEdge = std::numeric_limits<double>::max();
    auto edge = [&](double c) { r.weakestAlongEdge = std::min(r.weakestAlongEdge, c); };
    // Each point of the edge but the corners, whose two pixels inside lie
    // along the edge.
    for (int x = 1; x < w - 1; ++x) {
        edge(std::max(at(x, 0), at(x, 1)));
        edge(std::max(at(x, h - 1), at(x, h - 2)));
    }
    for (int y = 1; y < h - 1; ++y) {
        edge(std::max(at(0, y), at(1, y)));
        edge(std::max(at(w - 1, y), at(w - 2, y)));
    }
    return r;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;
    std::unique_ptr<RunningKey> m_key;
    QSignalSpy *m_finished = nullptr;

    // The window the user works in has the keyboard, as a window manager
    // gives a new window the input focus.
    // nullptr when it does not get the keyboard.
    StepWindow *activeWindow()
    {
        StepWindow *window = nullptr;
        const bool active = checked([&] {
            QTRY_VERIFY(onlyWindow() && onlyWindow()->isVisible());
            window = onlyWindow();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        });
        return active ? window : nullptr;
    }

    void startKey()
    {
        WindowContext context;
        context.pictures = m_pictures.get();
        m_key = std::make_unique<RunningKey>(context);
        m_finished = &m_key->finished;
    }

    // Tab until the focus is on the control that matches.
    [[nodiscard]] bool tabTo(const std::function<bool(QWidget *)> &matches, const char *what)
    {
        return checked([&] {
            for (int i = 0; i < 30; ++i) {
                QWidget *focus = QApplication::focusWidget();
                QVERIFY(focus);
                if (matches(focus))
                    return;
                QVERIFY(typeKeys({u"Tab"_s}));
                QTRY_VERIFY(QApplication::focusWidget() != focus);
            }
            QFAIL(what);
        });
    }

    [[nodiscard]] bool tabTo(const QString &name)
    {
        return tabTo([name](QWidget *w) { return w->objectName() == name; }, qPrintable(name));
    }

    // Selects option n by keyboard: Tab into the group, Space, arrows.
    [[nodiscard]] bool chooseByKeyboard(int n)
    {
        return checked([&] {
            QVERIFY(tabTo([](QWidget *w) { return qobject_cast<OptionButton *>(w) != nullptr; }, "an option"));
            QVERIFY(typeKeys({u"space"_s}));
            QTRY_VERIFY(qobject_cast<OptionButton *>(QApplication::focusWidget())->isChecked());
            const QString wanted = ControlName::optionButtons[n - 1].toString();
            for (int i = 0; i < 3 && focusName() != wanted; ++i) {
                const bool right = focusName() < wanted;
                const QString before = focusName();
                QVERIFY(typeKeys({right ? u"Right"_s : u"Left"_s}));
                QTRY_VERIFY(focusName() != before);
            }
            QCOMPARE(focusName(), wanted);
            QVERIFY(qobject_cast<OptionButton *>(QApplication::focusWidget())->isChecked());
        });
    }

    // Presses the named control by keyboard and waits for the step reached.
    [[nodiscard]] bool pressTo(const QString &control, const QString &key, const QString &expected)
    {
        return checked([&] {
            StepWindow *before = onlyWindow();
            QVERIFY(tabTo(control));
            QVERIFY(typeKeys({key}));
            QTRY_VERIFY(onlyWindow() && onlyWindow() != before && onlyWindow()->isVisible());
            QCOMPARE(onlyWindow()->stepId(), expected);
            QCOMPARE(stepWindows().size(), 1);
            QCOMPARE(m_finished->count(), 0);
            QVERIFY(activeWindow());
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pictures = std::make_unique<PictureLibrary>();
        QVERIFY2(QProcess::execute(u"xdotool"_s, {u"version"_s}) == 0, "xdotool is needed");
    }

    void cleanup()
    {
        m_finished = nullptr;
        m_key.reset();
        settle();
        QVERIFY(stepWindows().isEmpty());
    }

    // From f1 to a result step and back to f1 by the keyboard alone, then
    // Close ends the program.
    void walkByKeyboard_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QStringList>("steps");
        for (const QStringView result : {u"f1a11", u"f1a121", u"f1a122"})
            QTest::newRow(result.toLatin1().constData())
                << KeyTour::choicesTo(result) << KeyTour::stepsTo(result);
    }

    void walkByKeyboard()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QStringList, steps);
        startKey();
        QVERIFY(activeWindow());
        QCOMPARE(onlyWindow()->stepId(), u"f1"_s);
        // Forward: each choice by Space and arrows, Next by Return.
        for (int i = 0; i < choices.size(); ++i) {
            QVERIFY(chooseByKeyboard(choices[i]));
            QVERIFY(pressTo(ControlName::ileri.toString(), u"Return"_s, steps[i]));
        }
        // Back to f1: Back by Space, and by keypad Enter.
        QStringList back = steps;
        back.removeLast();
        back.prepend(u"f1"_s);
        for (int i = int(back.size()) - 1; i >= 0; --i)
            QVERIFY(pressTo(ControlName::geri.toString(), i % 2 ? u"space"_s : u"KP_Enter"_s, back[i]));
        QVERIFY(tabTo(ControlName::kapat.toString()));
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_COMPARE(m_finished->count(), 1);
        QVERIFY(stepWindows().isEmpty());
    }

    // Both messages come up on Next by keyboard and go with a key.
    void messagesByKeyboard_data()
    {
        QTest::addColumn<int>("option"); // 0: nothing selected
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("text");
        for (const char *key : {"Return", "space", "Escape"}) {
            QTest::addRow("no selection, %s", key) << 0 << QString::fromLatin1(key) << u"Lütfen birini seçiniz !"_s;
            QTest::addRow("under construction, %s", key) << 2 << QString::fromLatin1(key) << u"Yapım aşamasında"_s;
        }
    }

    // Every arrow key moves to the previous or next answer and chooses it,
    // wrapping round, from nothing chosen on; Space still chooses the
    // focused answer.
    void arrowKeysChoose_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("direction");
        for (const Step &s : allSteps()) {
            if (s.choices.empty())
                continue;
            const QString step = stepName(s.id).toString();
            for (const auto &[key, direction] : {std::pair{"Right", 1}, {"Down", 1}, {"Left", -1}, {"Up", -1}})
                QTest::addRow("%s, %s", qPrintable(step), key) << step << QString::fromLatin1(key) << direction;
        }
    }

    void arrowKeysChoose()
    {
        QFETCH(QString, step);
        QFETCH(QString, key);
        QFETCH(int, direction);
        auto window = openStepWindow(*m_pictures, step);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const int count = int(window->findChildren<OptionButton *>().size());
        QVERIFY(count >= 2);
        // The answers in reading order are Option1, Option2, Option3.
        const auto option = [&](int k) {
            return window->control(ControlName::optionButtons[size_t((k % count + count) % count)]);
        };
        QVERIFY(tabTo([](QWidget *w) { return qobject_cast<OptionButton *>(w) != nullptr; }, "an option"));
        QVERIFY(!window->chosenTag());
        const int first = int(std::ranges::find(ControlName::optionButtons, QStringView(focusName()))
                              - std::begin(ControlName::optionButtons));
        // One round and one more: back where it began, then on.
        for (int press = 1; press <= count + 1; ++press) {
            QWidget *before = QApplication::focusWidget();
            QVERIFY(typeKeys({key}));
            QTRY_VERIFY(QApplication::focusWidget() != before);
            QWidget *expected = option(first + press * direction);
            QCOMPARE(focusName(), expected->objectName());
            QVERIFY(qobject_cast<OptionButton *>(expected)->isChecked());
            QCOMPARE(std::ranges::count_if(window->findChildren<OptionButton *>(), &OptionButton::isChecked), 1);
        }
    }

    void messagesByKeyboard()
    {
        QFETCH(int, option);
        QFETCH(QString, dismiss);
        QFETCH(QString, text);
        startKey();
        StepWindow *f1 = activeWindow();
        QVERIFY(f1);
        if (option)
            QVERIFY(chooseByKeyboard(option));
        QVERIFY(tabTo(ControlName::ileri.toString()));
        // The box is modal: it is read and dismissed from inside its own loop,
        // by a key typed once it has the keyboard.
        QString shownText;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !shownText.isEmpty() || QApplication::activeWindow() != box)
                return;
            shownText = box->text();
            typeKeys({dismiss});
        });
        poll.start();
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_COMPARE(shownText, text);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        poll.stop();
        settle();
        // The step stays, its choice as it was, and the keyboard goes on.
        QCOMPARE(onlyWindow(), f1);
        for (OptionButton *o : f1->findChildren<OptionButton *>())
            QCOMPARE(o->isChecked(), option > 0 && o->objectName() == ControlName::optionButtons[option - 1]);
        f1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f1));
        QVERIFY(tabTo(ControlName::kapat.toString()));
        QVERIFY(typeKeys({u"Return"_s}));
        QTRY_COMPARE(m_finished->count(), 1);
    }

    // A held key repeats; the window it opens takes none of the repeats.
    void heldReturnGivesOneStep()
    {
        startKey();
        QVERIFY(activeWindow());
        QVERIFY(chooseByKeyboard(1));
        QVERIFY(tabTo(ControlName::ileri.toString()));
        // Counts the repeats that reach the next window's focused control,
        // and any message box that comes up.
        struct Watch : QObject {
            QPointer<QWidget> target;
            int repeats = 0;
            int boxes = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress && o == target
                    && static_cast<QKeyEvent *>(e)->isAutoRepeat())
                    ++repeats;
                if (e->type() == QEvent::Show && qobject_cast<QMessageBox *>(o))
                    ++boxes;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"keydown"_s, u"Return"_s}) == 0);
        QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == u"f1ab"_s);
        StepWindow *next = activeWindow();
        QVERIFY(next);
        watch.target = control(next, ControlName::ileri);
        QCOMPARE(QApplication::focusWidget(), watch.target.data());
        // The server repeats the held key, to the new window.
        QTRY_VERIFY_WITH_TIMEOUT(watch.repeats >= 3, 10000);
        QVERIFY(QProcess::execute(u"xdotool"_s, {u"keyup"_s, u"Return"_s}) == 0);
        settle();
        qApp->removeEventFilter(&watch);
        QCOMPARE(onlyWindow()->stepId(), u"f1ab"_s);
        QCOMPARE(watch.boxes, 0); // Next on f1ab with nothing chosen would ask
        QCOMPARE(m_finished->count(), 0);
    }

    // The focused picture box as laid out when the window opens at start or
    // after a click, with the focus ring after the keyboard.
    void focusIndicator_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("focused"); // the box that has the focus
        QTest::addColumn<bool>("shown");
        QTest::newRow("at start") << u"start"_s << ControlName::ileri.toString() << false;
        QTest::newRow("after Tab") << u"tab"_s << ControlName::kapat.toString() << true;
        QTest::newRow("Tab, then a click") << u"tab click"_s << ControlName::logo.toString() << false;
        QTest::newRow("opened by Return") << u"return"_s << ControlName::ileri.toString() << true;
        QTest::newRow("opened by a click") << u"click"_s << ControlName::ileri.toString() << false;
        QTest::newRow("opened by a click after Tab") << u"tab option click"_s << ControlName::ileri.toString() << false;
    }

    void focusIndicator()
    {
        QFETCH(QString, how);
        QFETCH(QString, focused);
        QFETCH(bool, shown);
        startKey();
        StepWindow *window = activeWindow();
        QVERIFY(window);
        if (how.contains(u"tab"))
            QVERIFY(tabTo(ControlName::kapat.toString()));
        if (how.contains(u"click") && !how.contains(u"option"))
            click(control(window, ControlName::logo));
        if (how == u"return" || how.contains(u"option")) {
            chooseOption(window, 1);
            if (how == u"return") {
                QVERIFY(tabTo(ControlName::ileri.toString()));
                QVERIFY(typeKeys({u"Return"_s}));
            } else {
                click(control(window, ControlName::ileri));
            }
            QTRY_VERIFY(onlyWindow() && onlyWindow() != window);
            window = activeWindow();
            QVERIFY(window);
        } else if (how == u"click") {
            chooseOption(window, 1);
            click(control(window, ControlName::ileri));
            QTRY_VERIFY(onlyWindow() && onlyWindow() != window);
            window = activeWindow();
            QVERIFY(window);
        }
        QCOMPARE(focusName(), focused);
        auto *box = qobject_cast<PictureBox *>(QApplication::focusWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (shown) {
            Difference d;
            QTRY_VERIFY((d = differenceFromLayout(window, box)).pixels > 0);
            // The focus ring, all round inside the edge (a style
            // may tint the inside too).
            QVERIFY(d.allSides);
            QVERIFY(d.onRing >= 2 * (box->width() + box->height()) - 4);
        } else {
            QCOMPARE(differenceFromLayout(window, box).pixels, 0);
        }
        // No other picture box shows anything but its picture.
        for (PictureBox *other : window->findChildren<PictureBox *>())
            if (other != box && other->isVisible())
                QVERIFY2(differenceFromLayout(window, other).pixels == 0, qPrintable(other->objectName()));
    }


    // After the keyboard, the focused control of every kind stands out from
    // itself unfocused by at least 3:1 all round its edge.
    void focusRingContrast_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("control");
        QTest::newRow("picture-button") << u"f1ab"_s << ControlName::geri.toString();
        QTest::newRow("logo") << u"f1"_s << ControlName::logo.toString();
        QTest::newRow("offline banner") << u"f1"_s << ControlName::offlineimg.toString();
        QTest::newRow("dark slot") << u"f1a12"_s << ControlName::Picture1.toString();
        QTest::newRow("drawing slot") << u"f1"_s << ControlName::Picture2.toString();
        QTest::newRow("photograph slot") << u"f1a121"_s << ControlName::Picture3.toString();
        QTest::newRow("option button") << u"f1ab"_s << ControlName::Option1.toString();
        QTest::newRow("species link") << u"f1a121"_s << ControlName::link2.toString();
        QTest::newRow("two-line link") << u"f1a11"_s << ControlName::link1.toString();
        QTest::newRow("e-mail") << u"f1a1"_s << ControlName::email.toString();
    }

    void focusRingContrast()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        OpenerStandIn opener; // nothing here opens anything
        QVERIFY(opener.install());
        auto window = openStepWindow(*m_pictures, step);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget *target = window->control(control);
        QVERIFY(target);
        QVERIFY(tabTo(control));
        const QRect r(target->mapTo(window.get(), QPoint(0, 0)), target->size());
        window->repaint(); // the ring as it is now, on the screen
        const QImage focused = screenshot(window.get()).copy(r);
        QVERIFY(typeKeys({u"Tab"_s}));
        QTRY_VERIFY(!target->hasFocus());
        window->repaint();
        const QImage unfocused = screenshot(window.get()).copy(r);
        const RingContrast c = ringContrast(focused, unfocused);
        qInfo("%s %s: best %.2f:1, weakest along the edge %.2f:1", qPrintable(step),
              qPrintable(control), c.best, c.weakestAlongEdge);
        QVERIFY2(c.weakestAlongEdge >= 3.0, qPrintable(QString::number(c.weakestAlongEdge)));
        QVERIFY(opener.calls().isEmpty());
    }

    // A walk by mouse gives every window exactly as it looks when opened on
    // its own: no focus ring anywhere.
    void mouseWalkLooksAsLaidOut()
    {
        startKey();
        QVERIFY(activeWindow());
        for (const QString &entry : KeyTour::fullRound()) {
            KeyTour::act(onlyWindow(), entry.section(u':', 0, 0));
            settle();
            StepWindow *window = activeWindow();
            QVERIFY(window);
            QCOMPARE(window->stepId(), entry.section(u':', 1));
            const QImage walked = screenshot(window);
            auto fresh = openStepWindow(*m_pictures, window->stepId());
            QVERIFY(fresh);
            fresh->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(fresh.get()));
            QCOMPARE(screenshot(fresh.get()), walked);
            fresh.reset();
            settle();
            for (PictureBox *box : window->findChildren<PictureBox *>())
                if (box->isVisible())
                    QVERIFY2(differenceFromLayout(window, box).pixels == 0, qPrintable(box->objectName()));
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
