// What a screen reader finds in the step windows, read through Qt's
// accessibility interface, and the press action that does what a click does.
#include "navigation/keynavigator.h"
#include "orvela_config.h"
#include "support/keytesting.h"
#include "window/picturebox.h"
#include "window/pictures.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Orvela;
using namespace KeyTesting;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface *accessible(QWidget *widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Every interface below root, depth first.
void walk(QAccessibleInterface *root, QList<QAccessibleInterface *> &found)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        found.append(child);
        walk(child, found);
    }
}

bool hasPress(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

void press(QWidget *widget)
{
    QAccessibleInterface *iface = accessible(widget);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;
    OpenerStandIn m_opener;

    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

    QStringList opened() const { return m_opener.calls(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_pictures = std::make_unique<PictureLibrary>();
        // A stand-in xdg-open first on PATH records what the desktop is asked to open.
        QVERIFY(m_opener.install());
    }

    void init() { m_opener.clear(); }
    void cleanup()
    {
        settle();
        QVERIFY(stepWindows().isEmpty());
    }

    // The controls that show only a picture, and the clickable texts, as a
    // screen reader reads them.
    void namesAndRoles_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<bool>("pressable");
        const QString mail = QString::fromUtf8(Config::contactEmail);
        auto row = [](const char *step, const char *control, const QString &name,
                      QAccessible::Role role, bool pressable) {
            QTest::addRow("%s %s", step, control) << QString::fromLatin1(step)
                                                  << QString::fromLatin1(control) << name << role
                                                  << pressable;
        };
        row("f1", "ileri", u"İleri"_s, QAccessible::Button, true);
        row("f1", "kapat", u"Kapat"_s, QAccessible::Button, true);
        row("f1ab", "geri", u"Geri"_s, QAccessible::Button, true);
        row("f1a122", "kapat", u"Kapat"_s, QAccessible::Button, true);
        row("f1", "logo", u"Zerkavo ana sayfası"_s, QAccessible::Link, true);
        row("f1a121", "logo", u"Zerkavo ana sayfası"_s, QAccessible::Link, true);
        row("f1", "offlineimg", u"Zerkavo reklamı"_s, QAccessible::Graphic, false);
        row("f1", "Picture1", u"Demet halinde iğne yapraklar"_s, QAccessible::Graphic, false);
        row("f1", "Picture2", u"Kenarı ince dişli geniş yaprak"_s, QAccessible::Graphic, false);
        row("f1ab", "Picture1", u"Bir kından çıkan üç uzun iğne yaprak"_s, QAccessible::Graphic, false);
        row("f1ab", "Picture2", u"Pul yapraklı dal"_s, QAccessible::Graphic, false);
        row("f1a123", "Picture1", u"Tek tek dizilmiş kısa iğne yapraklı sürgün"_s, QAccessible::Graphic, false);
        row("f1a123", "Picture2", u"Demet halinde iğne yapraklar"_s, QAccessible::Graphic, false);
        row("f1a123", "Picture3", u"Küme halinde yumuşak iğne yapraklı dal"_s, QAccessible::Graphic, false);
        row("f1a1", "Picture1", u"İki sıra yassı iğne yapraklı dal"_s, QAccessible::Graphic, false);
        row("f1a1", "Picture2", u"Tek tek dizilmiş kısa iğne yapraklı sürgün"_s, QAccessible::Graphic, false);
        row("f1a121", "Picture3", u"Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"_s, QAccessible::Graphic, false);
        row("f1a12", "Picture1", u"Resim yok"_s, QAccessible::Graphic, false);
        row("f1a11", "Picture2", u"Resim yok"_s, QAccessible::Graphic, false);
        row("f1a122", "Picture2", u"Resim yok"_s, QAccessible::Graphic, false);
        // Texts are read as they stand; the clickable ones are links.
        row("f1", "email", mail, QAccessible::Link, true);
        row("f1a121", "link1", u"Picea orientalis (L.) Link."_s, QAccessible::Link, true);
        row("f1a11", "link3", {}, QAccessible::Link, true);
        row("f1", "Label2", u"Hazırlayan: Zerkavo - Tüm hakları saklıdır."_s, QAccessible::StaticText, false);
        row("f1a122", "Label11", {}, QAccessible::StaticText, false);
    }

    void namesAndRoles()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(bool, pressable);
        auto w = open(step);
        QVERIFY(w);
        QWidget *c = w->control(control);
        QVERIFY(c);
        QAccessibleInterface *iface = accessible(c);
        QVERIFY(iface);
        QVERIFY(iface->isValid());
        QCOMPARE(iface->object(), c);
        QCOMPARE(iface->role(), role);
        const QString read = iface->text(QAccessible::Name);
        QVERIFY2(!read.isEmpty(), qPrintable(control));
        if (!name.isEmpty())
            QCOMPARE(read, name);
        else // a text label: what it shows
            QCOMPARE(read, qobject_cast<QLabel *>(c)->text().trimmed());
        QCOMPARE(hasPress(iface), pressable);
        QCOMPARE(iface->state().linked, role == QAccessible::Link);
        // Focus stays as it was: picture boxes take it, labels never.
        QCOMPARE(iface->state().focusable, c->focusPolicy() != Qt::NoFocus);
        // Where the screen reader shows it is where the control is.
        QCOMPARE(iface->rect(), QRect(c->mapToGlobal(QPoint(0, 0)), c->size()));
    }

    // The whole tree of every window, from the window down: every control
    // is in it under its container, and no control that shows only a
    // picture is left without a name.
    void treeOfEveryWindow_data()
    {
        QTest::addColumn<QString>("step");
        for (const Step &s : allSteps())
            QTest::newRow(stepName(s.id).toLatin1().constData()) << stepName(s.id).toString();
    }

    void treeOfEveryWindow()
    {
        QFETCH(QString, step);
        auto w = open(step);
        QVERIFY(w);
        QAccessibleInterface *root = accessible(w.get());
        QVERIFY(root);
        QCOMPARE(root->role(), QAccessible::Window);
        QVERIFY(root->text(QAccessible::Name).endsWith(step));

        QList<QAccessibleInterface *> all;
        walk(root, all);
        const QString frame = u"Frame1"_s;
        for (QWidget *c : w->controls()) {
            const auto it = std::find_if(all.cbegin(), all.cend(),
                                         [c](QAccessibleInterface *i) { return i->object() == c; });
            QVERIFY2(it != all.cend(), qPrintable(c->objectName()));
            QAccessibleInterface *parent = (*it)->parent();
            QVERIFY(parent);
            QCOMPARE(parent->object(), c->parentWidget());
            if (qobject_cast<PictureBox *>(c)) {
                const QString name = (*it)->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(c->objectName()));
                // Turkish words, not control or file names.
                QVERIFY2(!name.contains(u'_') && name != c->objectName(), qPrintable(name));
                QVERIFY2(name.front().isUpper(), qPrintable(name));
            }
        }
    }

    // The option buttons' frame is a grouping, not a window's frame.
    void frameIsAGrouping_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("f1") << u"f1"_s;
        QTest::newRow("f1a123") << u"f1a123"_s;
    }

    void frameIsAGrouping()
    {
        QFETCH(QString, step);
        auto w = open(step);
        QVERIFY(w);
        QAccessibleInterface *frame = accessible(w->control(u"Frame1"));
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Grouping);
        QVERIFY(!frame->state().focusable);
        QVERIFY(frame->childCount() >= 2);
        for (int i = 0; i < frame->childCount(); ++i)
            QCOMPARE(frame->child(i)->role(), QAccessible::RadioButton);
    }

    // The program offers its windows on the screen; a window never shown
    // (as the web engine's offscreen helper) is not one of them.
    void programListsItsShownWindows()
    {
        auto w = open(u"f1"_s);
        QVERIFY(w);
        QWindow helper; // made, never shown
        helper.create();
        QAccessibleInterface *program = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(program);
        QCOMPARE(program->role(), QAccessible::Application);
        QCOMPARE(program->childCount(), 1);
        QCOMPARE(program->child(0)->object(), w.get());
        QCOMPARE(program->indexOfChild(program->child(0)), 0);
        QCOMPARE(program->child(0)->parent(), program);
        w->hide();
        QTRY_COMPARE(program->childCount(), 0);
    }

    // Each picture is named by what it shows: one name per asset.
    void slotNamesTellPicturesApart()
    {
        QHash<QString, QString> nameOfFile; // picture file -> name
        for (const Step &s : allSteps()) {
            auto w = open(stepName(s.id).toString());
            QVERIFY(w);
            for (QWidget *c : w->controls()) {
                if (!c->objectName().startsWith(u"Picture"))
                    continue;
                const QString name = accessible(c)->text(QAccessible::Name);
                const QPixmap shown = qobject_cast<PictureBox *>(c)->picture();
                const QString key = shown.isNull() ? u"none"_s : QString::number(shown.cacheKey());
                if (nameOfFile.contains(key))
                    QCOMPARE(name, nameOfFile.value(key));
                nameOfFile.insert(key, name);
            }
        }
        const QStringList names = nameOfFile.values();
        QCOMPARE(names.size(), 9); // eight pictures and the empty slot
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 9);
        QCOMPARE(nameOfFile.value(u"none"_s), u"Resim yok"_s);
    }

    // Next pressed by assistive technology on f1 with a choice selected
    // goes on as a click does.
    void pressNextGoesOn_data()
    {
        QTest::addColumn<int>("option"); // 0: none selected
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::newRow("needles") << 1 << u"f1ab"_s << QString();
        QTest::newRow("broad leaves") << 2 << u"f1"_s << u"Yapım aşamasında"_s;
        QTest::newRow("nothing selected") << 0 << u"f1"_s << u"Lütfen birini seçiniz !"_s;
    }

    void pressNextGoesOn()
    {
        QFETCH(int, option);
        QFETCH(QString, after);
        QFETCH(QString, message);
        WindowContext context;
        context.pictures = m_pictures.get();
        RunningKey key(context);
        QVERIFY(key.waitForRoot());
        StepWindow *f1 = onlyWindow();
        QCOMPARE(f1->stepId(), u"f1"_s);
        if (option)
            chooseOption(f1, option);

        MessageCatcher catcher;
        press(control(f1, "ileri"));
        if (message.isEmpty()) {
            QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == after);
            QVERIFY(onlyWindow()->isVisible());
        } else {
            QTRY_COMPARE(catcher.count, 1);
            QCOMPARE(catcher.message->text, message);
            settle();
            QCOMPARE(onlyWindow(), f1);
        }
        QCOMPARE(stepWindows().size(), 1);
    }

    // Back and Close through the press action.
    void pressBackAndClose()
    {
        WindowContext context;
        context.pictures = m_pictures.get();
        RunningKey key(context);
        QSignalSpy &finished = key.finished;
        QVERIFY(key.waitForRoot());
        chooseOption(onlyWindow(), 1);
        press(control(onlyWindow(), "ileri"));
        QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == u"f1ab"_s);

        press(control(onlyWindow(), "geri"));
        QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == u"f1"_s);
        QCOMPARE(finished.count(), 0);

        press(control(onlyWindow(), "kapat"));
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(stepWindows().isEmpty());
    }

    // The logo, the e-mail label and the species links open their address.
    void pressOpensAddress_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        const QString home = u"http://"_s + QString::fromUtf8(Config::webHost) + u'/';
        const QString mail = u"mailto:"_s + QString::fromUtf8(Config::contactEmail);
        QTest::newRow("f1 logo") << u"f1"_s << u"logo"_s << home;
        QTest::newRow("f1ab email") << u"f1ab"_s << u"email"_s << mail;
        QTest::newRow("f1a121 link2") << u"f1a121"_s << u"link2"_s << home;
        QTest::newRow("f1a122 link2") << u"f1a122"_s << u"link2"_s << home;
    }

    void pressOpensAddress()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        QFETCH(QString, address);
        auto w = open(step);
        QVERIFY(w);
        press(w->control(control));
        QTRY_COMPARE(opened(), QStringList{u"1:"_s + address}); // the address as one argument
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
