// Walks the key with real clicks on real step windows.
#include "key/controlnames.h"
#include "key/stepcontent.h"
#include "navigation/keynavigator.h"
#include "support/keytesting.h"
#include "testing/keytour.h"
#include "window/optionbutton.h"
#include "window/pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

// Drives the running key through its windows and checks which step is shown, which message comes
// up and when the program ends. init() starts a fresh key for each test row, so a test begins on
// f1 with a finish count of 0, and cleanup() takes the key down again. Tests reach deeper steps
// with walkTo(), act on controls found by name, then let the event loop run, with settle() or a
// QTRY_ check, before they look at the outcome. After a transition they ask for the window again
// instead of keeping the old pointer.
class NavigationTest : public QObject
{
    Q_OBJECT

private:
    // Made once in initTestCase() and lent to each RunningKey as a raw pointer. Declared before
    // m_key so that it is destroyed after it.
    std::unique_ptr<PictureLibrary> m_pictures;
    // One run of the program per test row. It holds the spy that m_finished points to.
    std::unique_ptr<RunningKey> m_key;
    // Counts from the start of the key, so tests compare totals: 0 while it runs, 1 once it has
    // ended. Points into *m_key and is valid just as long as that lives.
    QSignalSpy *m_finished = nullptr;

    // Starts the program's navigation and waits for f1.
    [[nodiscard]] bool startKey()
    {
        // QVERIFY leaves its function with a plain return, which a bool method can't contain; here
        // it leaves the lambda alone. The caller learns of a failure from the returned bool, so it
        // has to be checked, or the test would go on without a window.
        return checked([&] {
            WindowContext context;
            context.pictures = m_pictures.get();
            m_key = std::make_unique<RunningKey>(context);
            m_finished = &m_key->finished;
            QVERIFY(m_key->waitForRoot());
        });
    }

    // Reaches a step from f1 by the key's only way in.
    [[nodiscard]] bool walkTo(const QString &step)
    {
        return checked([&] {
            for (const int choice : KeyTour::choicesTo(step)) {
                // Asked for anew in each round, because the choice before replaced the window.
                // settle() has to follow each choice, or the next one would land on the step being
                // left.
                KeyTour::act(onlyWindow(), QString::number(choice));
                settle();
            }
            // Checked first because the next line dereferences it: a lost window fails the test
            // instead of crashing it.
            QVERIFY(onlyWindow());
            QCOMPARE(onlyWindow()->stepId(), step);
        });
    }

    // Key events straight to the control, within this turn of the event loop.
    [[nodiscard]] static bool pressKey(QWidget *target, const QString &key)
    {
        // sendEvent() delivers each event before it returns and bypasses the window system, so the
        // target needs no focus and work queued by the first press is still waiting when the last
        // release arrives.
        return checked([&] {
            QVERIFY(target);
            // "held-Return" gives held and, past the 5 characters of the prefix, "Return". A name
            // other than Space or Enter counts as Return.
            const bool held = key.startsWith(u"held-");
            const QString name = held ? key.mid(5) : key;
            const Qt::Key code = name == u"Space" ? Qt::Key_Space
                                 : name == u"Enter" ? Qt::Key_Enter : Qt::Key_Return;
            // Qt reports the keypad's Enter as Key_Enter with the keypad modifier, and the main
            // key as Key_Return without it.
            const Qt::KeyboardModifiers mods = code == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            const QString text = code == Qt::Key_Space ? u" "_s : u"\r"_s;
            auto send = [&](QEvent::Type type, bool repeat) {
                QKeyEvent event(type, code, mods, text, repeat);
                QApplication::sendEvent(target, &event);
            };
            send(QEvent::KeyPress, false);
            // Repeats come as release and press pairs flagged as auto-repeat. Three rounds make 8
            // events in all: the first press, 6 repeats and the real release.
            if (held) {
                // What the window system sends while the key is held.
                for (int i = 0; i < 3; ++i) {
                    send(QEvent::KeyRelease, true);
                    send(QEvent::KeyPress, true);
                }
            }
            send(QEvent::KeyRelease, false);
        });
    }

private Q_SLOTS:
    void initTestCase() { m_pictures = std::make_unique<PictureLibrary>(); }

    void init() { QVERIFY(startKey()); }

    void cleanup()
    {
        // Cleared before reset() destroys the spy it points to.
        m_finished = nullptr;
        m_key.reset();
        // Gives work queued during the shutdown its turn before the windows are counted.
        settle();
        QVERIFY(stepWindows().isEmpty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                QApplication::topLevelWidgets().cend(),
                                [](QWidget *w) { return w->isVisible(); }));
    }

    void walkThroughTheKey_data()
    {
        QTest::addColumn<QStringList>("script"); // "action:expected step"
        QTest::newRow("to f1a11 and back") << KeyTour::thereAndBack(u"f1a11");
        QTest::newRow("to f1a121 and back") << KeyTour::thereAndBack(u"f1a121");
        // "B" goes back, a number takes that option and goes on. After f1a122 the row returns to
        // f1a12 and f1a1 and takes the other branch at each, ending on f1a11.
        QTest::newRow("to f1a122 and back")
            << KeyTour::walkTo(u"f1a122")
                   + QStringList{u"B:f1a12"_s, u"1:f1a121"_s, u"B:f1a12"_s, u"B:f1a1"_s, u"1:f1a11"_s};
    }

    void walkThroughTheKey()
    {
        QFETCH(QStringList, script);
        for (const QString &entry : script) {
            // "B:f1a12" becomes the action "B" and the expected step "f1a12".
            const auto parts = entry.split(u':');
            StepWindow *before = onlyWindow();
            QVERIFY(before);
            KeyTour::act(before, parts[0]);
            settle();
            const auto windows = stepWindows();
            // Exactly one window: the step just left must be gone, not merely covered by the new
            // one.
            QCOMPARE(windows.size(), 1);
            QCOMPARE(windows.front()->stepId(), parts[1]);
            QVERIFY(windows.front()->isVisible());
            QCOMPARE(m_finished->count(), 0); // a transition never ends the program
        }
    }

    void messages_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("option"); // 0: nothing selected
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const QString noChoice = u"Lütfen birini seçiniz !"_s;
        const QString noChoiceTitle = u"Seçim yapılmadı!"_s;
        const QString building = u"Yapım aşamasında"_s;
        // Kept as int to fit the int column; messages() casts the caught icon the same way.
        const int stop = QMessageBox::Critical;
        const int info = QMessageBox::Information;
        QTest::newRow("f1 nothing") << u"f1"_s << 0 << noChoice << noChoiceTitle << stop;
        QTest::newRow("f1a12 nothing") << u"f1a12"_s << 0 << noChoice << noChoiceTitle << stop;
        QTest::newRow("f1 broad leaf") << u"f1"_s << 2 << building << building << info;
        QTest::newRow("f1ab scale leaves") << u"f1ab"_s << 2 << building << building << info;
        QTest::newRow("f1a123 two or more") << u"f1a123"_s << 2 << building << building << info;
        QTest::newRow("f1a123 tufts") << u"f1a123"_s << 3 << building << building << info;
    }

    void messages()
    {
        QFETCH(QString, step);
        QFETCH(int, option);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QVERIFY(walkTo(step));
        StepWindow *window = onlyWindow();
        if (option)
            chooseOption(window, option);

        // Has to be in place before the click that brings the message up.
        MessageCatcher catcher;
        click(control(window, ControlName::ileri));
        settle();

        QVERIFY(catcher.message);
        QCOMPARE(catcher.count, 1);
        QCOMPARE(catcher.message->text, text);
        QCOMPARE(catcher.message->title, title);
        QCOMPARE(int(catcher.message->icon), icon);
        QCOMPARE(catcher.message->buttonCount, 1);
        QVERIFY(catcher.message->modal);
        QCOMPARE(catcher.message->parentStep, step);

        // The step stays open and unchanged, its choice still selected.
        QCOMPARE(onlyWindow(), window);
        QCOMPARE(window->stepId(), step);
        // With option 0 no n matches, so each button must be unchecked; with 2 just the second may
        // be checked. A button the step doesn't have comes back null and is passed over.
        for (int n = 1; n <= 3; ++n) {
            if (auto *o = control<OptionButton>(window, ControlName::optionButtons[n - 1]))
                QCOMPARE(o->isChecked(), n == option);
        }
        QCOMPARE(m_finished->count(), 0);
    }

    // On f1 option 2 ends in a message and option 1 leads to f1ab. The same window must take the
    // second choice, so a message may not leave it deaf to further clicks.
    void afterMessageTheRightChoiceGoesOn()
    {
        StepWindow *f1 = onlyWindow();
        chooseOption(f1, 2);
        {
            MessageCatcher catcher;
            click(control(f1, ControlName::ileri));
            settle();
            QVERIFY(catcher.message);
        }
        chooseOption(f1, 1);
        click(control(f1, ControlName::ileri));
        settle();
        QVERIFY(onlyWindow());
        QCOMPARE(onlyWindow()->stepId(), u"f1ab"_s);
    }

    void closeEndsTheProgram_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("windowSystem");
        // Two rows per step, such as "f1 kapat" and "f1 window system"; a step added to allSteps()
        // is covered without a change here.
        for (const Step &s : allSteps()) {
            const QString step = stepName(s.id).toString();
            QTest::addRow("%s kapat", qPrintable(step)) << step << false;
            QTest::addRow("%s window system", qPrintable(step)) << step << true;
        }
    }

    void closeEndsTheProgram()
    {
        QFETCH(QString, step);
        QFETCH(bool, windowSystem);
        QVERIFY(walkTo(step));
        StepWindow *window = onlyWindow();
        // The window system must be showing the window before it is asked to close it.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (windowSystem)
            QVERIFY(sendWindowSystemClose(window));
        else
            click(control(window, ControlName::kapat));
        // Polls while the event loop runs, because the close is not carried out on the spot.
        QTRY_COMPARE(m_finished->count(), 1);
        QVERIFY(stepWindows().isEmpty());
    }

    // Goes from f1a1 with option 2 to f1a12 and back: the earlier choice must not be remembered.
    void reenteredStepStartsAfresh()
    {
        QVERIFY(walkTo(u"f1a1"_s));
        chooseOption(onlyWindow(), 2);
        click(control(onlyWindow(), ControlName::ileri));
        settle();
        QCOMPARE(onlyWindow()->stepId(), u"f1a12"_s);
        click(control(onlyWindow(), ControlName::geri));
        settle();
        StepWindow *again = onlyWindow();
        QVERIFY(again);
        QCOMPARE(again->stepId(), u"f1a1"_s);
        for (OptionButton *o : again->findChildren<OptionButton *>())
            QVERIFY(!o->isChecked());
    }

    void optionsAreOneExclusiveGroup()
    {
        QVERIFY(walkTo(u"f1a123"_s));
        StepWindow *window = onlyWindow();
        // Goes from the first to the last to the middle option, so the selection has to move in
        // both directions.
        for (int n : {1, 3, 2}) {
            chooseOption(window, n);
            int checked = 0;
            for (OptionButton *o : window->findChildren<OptionButton *>())
                checked += o->isChecked();
            // The sum shows that the previous option was released; the check after it shows that
            // the one left is the one chosen.
            QCOMPARE(checked, 1);
            QVERIFY(control<OptionButton>(window, ControlName::optionButtons[n - 1])
                        ->isChecked());
        }
    }

    // Several actions reach the window within one turn of the event loop,
    // before the first is carried out: the first accepted one decides.
    void quickActionsGiveOneTransition_data()
    {
        QTest::addColumn<QString>("step");
        // Control names: a click; "<key> <control>": the key pressed and
        // released on it ("held Return": a press, its repeats, the release);
        // "close": the window system's close.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("expected");    // empty: the program has ended
        auto row = [](const char *name, const char *step, QStringList actions, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(step) << actions << QString::fromLatin1(expected);
        };
        row("double Next", "f1ab", {ControlName::ileri.toString(), ControlName::ileri.toString()}, "f1a123");
        row("triple Next", "f1", {ControlName::ileri.toString(), ControlName::ileri.toString(), ControlName::ileri.toString()}, "f1ab");
        row("Next then Back", "f1ab", {ControlName::ileri.toString(), ControlName::geri.toString()}, "f1a123");
        row("Back then Next", "f1a1", {ControlName::geri.toString(), ControlName::ileri.toString()}, "f1a123");
        row("Back then Close", "f1a1", {ControlName::geri.toString(), ControlName::kapat.toString()}, "f1a123");
        row("Back twice", "f1a11", {ControlName::geri.toString(), ControlName::geri.toString()}, "f1a1");
        row("Close then Back", "f1a122", {ControlName::kapat.toString(), ControlName::geri.toString()}, "");
        row("Close twice", "f1ab", {ControlName::kapat.toString(), ControlName::kapat.toString()}, "");
        row("Close then window close", "f1", {ControlName::kapat.toString(), u"close"_s}, "");
        // The accepted Next wins and the close is dropped, so the program goes on at f1a123. In
        // the next row the order is reversed and the program ends.
        row("Next then window close", "f1ab", {ControlName::ileri.toString(), u"close"_s}, "f1a123");
        row("window close then Next", "f1a12", {u"close"_s, ControlName::ileri.toString()}, "");
        row("Back then window close", "f1a121", {ControlName::geri.toString(), u"close"_s}, "f1a12");
        row("two Returns", "f1ab", {u"Return ileri"_s, u"Return ileri"_s}, "f1a123");
        row("Return then Space", "f1ab", {u"Return ileri"_s, u"Space ileri"_s}, "f1a123");
        row("held Return", "f1ab", {u"held-Return ileri"_s}, "f1a123");
        row("held Space", "f1a1", {u"held-Space geri"_s}, "f1a123");
        row("Enter on Back then Space on Next", "f1a1", {u"Enter geri"_s, u"Space ileri"_s}, "f1a123");
        row("Return then a click on Back", "f1ab", {u"Return ileri"_s, ControlName::geri.toString()}, "f1a123");
        row("a click then Return on Back", "f1ab", {ControlName::ileri.toString(), u"Return geri"_s}, "f1a123");
        row("Space on Close then Return on Next", "f1", {u"Space kapat"_s, u"Return ileri"_s}, "");
        row("Return on Next then window close", "f1a12", {u"Return ileri"_s, u"close"_s}, "f1a121");
    }

    void quickActionsGiveOneTransition()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, actions);
        QFETCH(QString, expected);
        QVERIFY(walkTo(step));
        StepWindow *window = onlyWindow();
        // Next without a choice would bring up a message instead of a transition. Option 1 also
        // fixes the expected steps: f1 leads to f1ab, f1a12 to f1a121. Steps without options skip
        // this.
        if (control(window, ControlName::Option1))
            chooseOption(window, 1);
        for (const QString &action : actions) {
            // The last word is the control, what precedes it the key: "Return ileri" gives "ileri"
            // and "Return", while plain "ileri" leaves the key empty and means a click. For
            // "close" the target goes unused.
            const QString name = action.section(u' ', -1);
            QWidget *target = control(window, name);
            const QString key = action.section(u' ', 0, -2);
            if (name == u"close")
                window->close(); // the same close event the window system delivers
            else if (key.isEmpty())
                click(target);
            else
                QVERIFY(pressKey(target, key));
            QCOMPARE(m_finished->count(), 0); // nothing has been carried out yet
        }
        // Kept out of the loop above on purpose: run between two actions, it would carry out the
        // first before the second arrived.
        settle();
        if (expected.isEmpty()) {
            QCOMPARE(m_finished->count(), 1);
            QVERIFY(stepWindows().isEmpty());
            return;
        }
        QCOMPARE(stepWindows().size(), 1);
        QCOMPARE(onlyWindow()->stepId(), expected);
        QCOMPARE(m_finished->count(), 0);
        // The new window answers as usual.
        click(control(onlyWindow(), ControlName::kapat));
        settle();
        // Shows that the new window accepts actions, although the old one had turned down those
        // after its first.
        QCOMPARE(m_finished->count(), 1);
    }

    // A close from the window system while a message is up is carried out
    // once the message has been dismissed.
    void closeDuringMessage()
    {
        StepWindow *window = onlyWindow();
        // The callback runs while the message is up. The close must be held back there, yet not
        // lost: the count is 0 inside and 1 after settle().
        MessageCatcher catcher([&] {
            window->close();
            QCOMPARE(m_finished->count(), 0);
            QCOMPARE(onlyWindow(), window); // not while the message is up
        });
        click(control(window, ControlName::ileri)); // nothing selected: the message
        // A failed QCOMPARE in the callback returns from the callback alone, so this method has to
        // stop itself.
        if (QTest::currentTestFailed())
            return; // a check while the message was up failed
        QVERIFY(catcher.message);
        settle();
        QCOMPARE(m_finished->count(), 1);
        QVERIFY(stepWindows().isEmpty());
    }

    void rootHasNoBackResultsHaveNoNext()
    {
        QVERIFY(!control(onlyWindow(), ControlName::geri));
        QVERIFY(control(onlyWindow(), ControlName::ileri));
        // The checks on f1 come first, since walkTo() leaves it behind. f1a11 is a result, with a
        // way back but none onward.
        QVERIFY(walkTo(u"f1a11"_s));
        QVERIFY(!control(onlyWindow(), ControlName::ileri));
        QVERIFY(control(onlyWindow(), ControlName::geri));
    }
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(NavigationTest)
#include "test_navigation.moc"
