// What a screen reader finds in the step windows, read through Qt's
// accessibility interface, and the press action that does what a click does.
#include "key/controlnames.h"
#include "navigation/keynavigator.h"
#include "orvela_config.h"
#include "support/atspireader.h"
#include "support/keytesting.h"
#include "window/picturebox.h"
#include "window/pictures.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDeadlineTimer>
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

[[nodiscard]] bool press(QWidget *widget)
{
    return checked([&] {
        QAccessibleInterface *iface = accessible(widget);
        QVERIFY(iface);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::pressAction());
    });
}

// The names and descriptions changed as Qt's update handler sees them, on
// the way to the AT-SPI bridge; Qt's handler takes a plain function. Left
// out: what Qt itself says as a label or a button is given the text it
// shows, which is its name.
struct SeenChanges {
    static inline QAccessible::UpdateHandler bridge = nullptr;
    static inline QStringList changes;
    static void note(QAccessibleEvent *event)
    {
        const bool shownText = event->type() == QAccessible::NameChanged
                               && (qobject_cast<QLabel *>(event->object())
                                   || qobject_cast<QAbstractButton *>(event->object()));
        if ((event->type() == QAccessible::NameChanged || event->type() == QAccessible::DescriptionChanged)
            && !shownText)
            changes << (event->object() ? event->object()->objectName() : QString());
        if (bridge)
            bridge(event);
    }
};

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PictureLibrary> m_pictures;
    OpenerStandIn m_opener;
    AtSpi::Reader m_atspi;
    AtSpi::Node m_app;

    // The window as AT-SPI offers it, under this program's application.
    AtSpi::Node windowNode(StepWindow *window)
    {
        AtSpi::Node found;
        [&] {
            QTRY_VERIFY(!(m_app = m_atspi.application()).isNull());
            // A generous bound: the bridge registers the window in its own time.
            for (const QDeadlineTimer deadline(20000); !deadline.hasExpired() && found.isNull();) {
                for (const AtSpi::Node &w : m_atspi.children(m_app))
                    if (m_atspi.name(w) == window->windowTitle())
                        found = w;
                if (found.isNull())
                    QTest::qWait(50);
            }
            QVERIFY(!found.isNull());
        }();
        return found;
    }

    // What AT-SPI reports focused in the window once the focus is on widget.
    AtSpi::Node focusedNode(const AtSpi::Node &window, QWidget *widget)
    {
        AtSpi::Node node;
        const QRect where(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
            node = m_atspi.focused(window);
            if (!node.isNull() && m_atspi.extents(node) == where)
                return node;
            QTest::qWait(20);
        }
        return node;
    }

    // One line per focus stop: "name | role | description", for an option
    // with " | in " and the name of its group.
    QString heard(const AtSpi::Node &node)
    {
        QString line = m_atspi.name(node) + u" | "_s + m_atspi.role(node) + u" | "_s + m_atspi.description(node);
        if (m_atspi.role(node) == u"radio button")
            line += u" | in "_s + m_atspi.name(m_atspi.parent(node));
        return line;
    }

    std::unique_ptr<StepWindow> open(const QString &id) { return openStepWindow(*m_pictures, id); }

    QStringList opened() const { return m_opener.calls(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_pictures = std::make_unique<PictureLibrary>();
        // A stand-in xdg-open first on PATH records what the desktop is asked to open.
        QVERIFY(m_opener.install());
        QVERIFY2(m_atspi.connect(), qPrintable(m_atspi.error()));
        QVERIFY2(m_atspi.followFocus(), qPrintable(m_atspi.error()));
        QVERIFY2(QProcess::execute(u"xdotool"_s, {u"version"_s}) == 0, "xdotool is needed");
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
        QTest::addColumn<QString>("description");
        const QString mail = QString::fromUtf8(Config::contactEmail);
        auto row = [](const char *step, QStringView control, const QString &name,
                      QAccessible::Role role, bool pressable, const QString &description) {
            QTest::addRow("%s %s", step, qUtf8Printable(control.toString())) << QString::fromLatin1(step)
                                                  << control.toString() << name << role
                                                  << pressable << description;
        };
        row("f1", ControlName::ileri, u"İleri"_s, QAccessible::Button, true, {});
        row("f1", ControlName::kapat, u"Kapat"_s, QAccessible::Button, true, {});
        row("f1ab", ControlName::geri, u"Geri"_s, QAccessible::Button, true, {});
        row("f1a122", ControlName::kapat, u"Kapat"_s, QAccessible::Button, true, {});
        row("f1", ControlName::logo, u"Zerkavo ana sayfası"_s, QAccessible::Link, true, {});
        row("f1a121", ControlName::logo, u"Zerkavo ana sayfası"_s, QAccessible::Link, true, {});
        row("f1", ControlName::offlineimg, u"Zerkavo reklamı"_s, QAccessible::Pane, false,
            u"Fotoğraf yarışmalarına katılın, hem ödül kazanın, hem Velmaris zenginleşsin."_s);
        // A slot over an answer is named for the answer and described by its picture.
        row("f1", ControlName::Picture1, u"İğne yaprak"_s, QAccessible::Graphic, false, u"Demet halinde iğne yapraklar"_s);
        row("f1", ControlName::Picture2, u"Geniş yaprak"_s, QAccessible::Graphic, false, u"Kenarı ince dişli geniş yaprak"_s);
        row("f1ab", ControlName::Picture1, u"Yapraklar iğnemsi"_s, QAccessible::Graphic, false, u"Bir kından çıkan üç uzun iğne yaprak"_s);
        row("f1ab", ControlName::Picture2, u"Yapraklar pulsu"_s, QAccessible::Graphic, false, u"Pul yapraklı dal"_s);
        row("f1a123", ControlName::Picture1, u"Tek"_s, QAccessible::Graphic, false, u"Tek tek dizilmiş kısa iğne yapraklı sürgün"_s);
        row("f1a123", ControlName::Picture2, u"İki veya daha fazla"_s, QAccessible::Graphic, false, u"Demet halinde iğne yapraklar"_s);
        row("f1a123", ControlName::Picture3, u"Demet şeklinde"_s, QAccessible::Graphic, false, u"Küme halinde yumuşak iğne yapraklı dal"_s);
        row("f1a1", ControlName::Picture1, u"Yapraklar irice"_s, QAccessible::Graphic, false, u"İki sıra yassı iğne yapraklı dal"_s);
        row("f1a1", ControlName::Picture2, u"Yapraklar ince"_s, QAccessible::Graphic, false, u"Tek tek dizilmiş kısa iğne yapraklı sürgün"_s);
        row("f1a12", ControlName::Picture1, u"Yaprakların ucu küt"_s, QAccessible::Graphic, false, u"Resim yok"_s);
        // A card's slot is named for its species and described by the rest of the card.
        row("f1a121", ControlName::Picture3, u"Mavi Ladin"_s, QAccessible::Graphic, false,
            u"Picea pungens. İğne yaprakların rengi mavimsi yeşil. Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"_s);
        row("f1a11", ControlName::Picture2, u"Doğu karadeniz Göknarı"_s, QAccessible::Graphic, false,
            u"Abies nordmanniana ssp.nordmanniana. Tomurcuklar reçinesiz, Genç sürgünler siyah ve tüylü. Resim yok"_s);
        row("f1a122", ControlName::Picture2, u"Avrupa Ladini"_s, QAccessible::Graphic, false,
            u"Picea abies. İğne yapraklar 2cm uzunluğunda, kozalak pulları tam kenarlı, tomurcuklar reçinesiz. Resim yok"_s);
        // Texts are read as they stand; the clickable ones are links, a
        // species link described by its species.
        row("f1", ControlName::email, mail, QAccessible::Link, true, {});
        row("f1a121", ControlName::link1, u"Picea orientalis (L.) Link."_s, QAccessible::Link, true, u"Doğu Ladini"_s);
        row("f1a11", ControlName::link3, {}, QAccessible::Link, true, u"Kazdağı Göknarı"_s);
        row("f1", ControlName::Label2, u"Hazırlayan: Zerkavo - Tüm hakları saklıdır."_s, QAccessible::StaticText, false, {});
        row("f1a122", ControlName::Label11, {}, QAccessible::StaticText, false, {});
        // The answers' group is named by the note, each answer described by its picture.
        row("f1a1", ControlName::Frame1, u"Not : İğne yaprakların kalınlıklarına dikkat ediniz."_s, QAccessible::Grouping, false, {});
        row("f1ab", ControlName::Option2, u"Yapraklar pulsu"_s, QAccessible::RadioButton, false, u"Pul yapraklı dal"_s);
    }

    void namesAndRoles()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(bool, pressable);
        QFETCH(QString, description);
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
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(hasPress(iface), pressable);
        QCOMPARE(iface->state().linked, role == QAccessible::Link);
        // Picture boxes, options and the labels that open an address take the
        // focus; other labels and the frame never.
        QCOMPARE(iface->state().focusable, c->focusPolicy() != Qt::NoFocus);
        QCOMPARE(iface->state().focusable, role != QAccessible::StaticText && role != QAccessible::Grouping);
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
        const QString frame = ControlName::Frame1.toString();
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


    // One Tab round of every window, as a screen reader follows it through
    // AT-SPI: the window's title and description, then, stop by stop, the
    // object each focus event announces: "control: name | role | description",
    // an option with the name of its group.
    void tabRoundThroughAtSpi_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("heard");
        const QString mail = QString::fromUtf8(Config::contactEmail);
        // The strip by one name and role, online and offline.
        const QString banner = u"offlineimg: Zerkavo reklamı | panel | "_s
                               + u"Fotoğraf yarışmalarına katılın, hem ödül kazanın, hem Velmaris zenginleşsin."_s;
        const QString view = u"WebBrowser1: Zerkavo reklamı | panel | "_s;
        const QString email = u"email: "_s + mail + u" | link | "_s;
        const QString logo = u"logo: Zerkavo ana sayfası | link | "_s;
        const QString kapat = u"kapat: Kapat | push button | "_s;
        const QString geri = u"geri: Geri | push button | "_s;
        const QString ileri = u"ileri: İleri | push button | "_s;
        auto title = [](const char *step, const QString &note) {
            return u"ORVELA - "_s + QString::fromUtf8(Config::siteText) + u" - "_s + QString::fromLatin1(step)
                   + u" | frame | "_s + note;
        };
        const QString general = u"Not : Genel görünüş olarak benzerini seçiniz."_s;
        QTest::newRow("f1") << u"f1"_s << QStringList{
            title("f1", general), ileri, kapat, logo,
            u"Picture2: Geniş yaprak | graphic | Kenarı ince dişli geniş yaprak"_s,
            u"Picture1: İğne yaprak | graphic | Demet halinde iğne yapraklar"_s,
            banner, view,
            u"Option2: Geniş yaprak | radio button | Kenarı ince dişli geniş yaprak | in "_s + general,
            email};
        QTest::newRow("f1ab") << u"f1ab"_s << QStringList{
            title("f1ab", general), ileri,
            u"Option1: Yapraklar iğnemsi | radio button | Bir kından çıkan üç uzun iğne yaprak | in "_s + general,
            geri, kapat, email, view, banner,
            u"Picture1: Yapraklar iğnemsi | graphic | Bir kından çıkan üç uzun iğne yaprak"_s,
            u"Picture2: Yapraklar pulsu | graphic | Pul yapraklı dal"_s, logo};
        const QString count = u"Not : İğne yaprak sayısını kontrol ediniz."_s;
        QTest::newRow("f1a123") << u"f1a123"_s << QStringList{
            title("f1a123", count), ileri,
            u"Option1: Tek | radio button | Tek tek dizilmiş kısa iğne yapraklı sürgün | in "_s + count,
            geri, kapat, email, view, banner,
            u"Picture1: Tek | graphic | Tek tek dizilmiş kısa iğne yapraklı sürgün"_s,
            u"Picture2: İki veya daha fazla | graphic | Demet halinde iğne yapraklar"_s,
            u"Picture3: Demet şeklinde | graphic | Küme halinde yumuşak iğne yapraklı dal"_s, logo};
        const QString thickness = u"Not : İğne yaprakların kalınlıklarına dikkat ediniz."_s;
        QTest::newRow("f1a1") << u"f1a1"_s << QStringList{
            title("f1a1", thickness), ileri,
            u"Option1: Yapraklar irice | radio button | İki sıra yassı iğne yapraklı dal | in "_s + thickness,
            geri, kapat, email, view, banner,
            u"Picture1: Yapraklar irice | graphic | İki sıra yassı iğne yapraklı dal"_s,
            u"Picture2: Yapraklar ince | graphic | Tek tek dizilmiş kısa iğne yapraklı sürgün"_s, logo};
        const QString tips = u"Not : İğne yaprakların uçlarına dikkat ediniz."_s;
        QTest::newRow("f1a12") << u"f1a12"_s << QStringList{
            title("f1a12", tips), ileri,
            u"Option1: Yaprakların ucu küt | radio button | Resim yok | in "_s + tips,
            geri, kapat, email, view, banner,
            u"Picture1: Yaprakların ucu küt | graphic | Resim yok"_s,
            u"Picture2: Yaprakların ucu sivri | graphic | Resim yok"_s, logo};
        QTest::newRow("f1a11") << u"f1a11"_s << QStringList{
            title("f1a11", {}), geri, kapat, email, view, banner,
            u"Picture1: Uludağ Göknarı | graphic | Abies nordmanniana ssp.bornmülleriana. "
            "Tomurcuklar reçineli, Genç sürgünler çıplak. Resim yok"_s,
            u"Picture2: Doğu karadeniz Göknarı | graphic | Abies nordmanniana ssp.nordmanniana. "
            "Tomurcuklar reçinesiz, Genç sürgünler siyah ve tüylü. Resim yok"_s,
            u"Picture3: Kazdağı Göknarı | graphic | Abies nordmanniana ssp.equi-trojani. "
            "Tomurcuklar az reçineli, sürgün ucunda 5-7 tomurcuk var. Resim yok"_s,
            logo,
            u"link1: Abies nordmanniana ssp.bornmülleriana | link | Uludağ Göknarı"_s,
            u"link2: Abies nordmanniana ssp.nordmanniana | link | Doğu karadeniz Göknarı"_s,
            u"link3: Abies nordmanniana ssp.equi-trojani | link | Kazdağı Göknarı"_s};
        QTest::newRow("f1a121") << u"f1a121"_s << QStringList{
            title("f1a121", u"Not : Tomurcuklara, genç sürgünlere ve renklerine dikkat ediniz."_s),
            geri, kapat, email, view, banner,
            u"Picture1: Doğu Ladini | graphic | Picea orientalis (L.) Link. "
            "Yapraklar koyu yeşil, Tomurcuklar reçinesiz, Genç sürgünler sık tüylü. Resim yok"_s,
            u"Picture2: Ak Ladin | graphic | Picea glauca. "
            "İğne yapraklar sert, Tomurcuk reçineli, Kırıldığında kötü bir koku verir. Resim yok"_s,
            u"Picture3: Mavi Ladin | graphic | Picea pungens. "
            "İğne yaprakların rengi mavimsi yeşil. Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"_s,
            logo,
            u"link1: Picea orientalis (L.) Link. | link | Doğu Ladini"_s,
            u"link2: Picea glauca | link | Ak Ladin"_s,
            u"link3: Picea pungens | link | Mavi Ladin"_s};
        QTest::newRow("f1a122") << u"f1a122"_s << QStringList{
            title("f1a122", {}), geri, kapat, email, view, banner,
            u"Picture2: Avrupa Ladini | graphic | Picea abies. İğne yapraklar 2cm uzunluğunda, "
            "kozalak pulları tam kenarlı, tomurcuklar reçinesiz. Resim yok"_s,
            logo, u"link2: Picea abies | link | Avrupa Ladini"_s};
    }

    void tabRoundThroughAtSpi()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, heard);
        auto w = open(step);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const AtSpi::Node window = windowNode(w.get());
        QVERIFY(!window.isNull());
        QStringList round{m_atspi.name(window) + u" | "_s + m_atspi.role(window) + u" | "_s
                          + m_atspi.description(window)};
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        // The window opens with the focus on its first stop.
        round << first->objectName() + u": "_s + this->heard(focusedNode(window, first));
        for (int i = 0; i < 40; ++i) {
            QWidget *before = QApplication::focusWidget();
            const int events = m_atspi.focusEventCount();
            QVERIFY(QProcess::execute(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, u"Tab"_s}) == 0);
            QTRY_VERIFY(QApplication::focusWidget() != before);
            QWidget *now = QApplication::focusWidget();
            if (now == first)
                break;
            // What the focus event announces is the control that has the focus.
            QTRY_VERIFY(m_atspi.focusEventCount() > events);
            const QRect where(now->mapToGlobal(QPoint(0, 0)), now->size());
            QTRY_COMPARE(m_atspi.extents(m_atspi.lastFocusEvent()), where);
            round << now->objectName() + u": "_s + this->heard(m_atspi.lastFocusEvent());
        }
        QCOMPARE(round, heard);

        // Every text of the step is heard on the way: its note, and each
        // card's names and lines.
        const QString all = round.join(u'\n');
        const Step &content = w->step();
        QStringList texts{content.note.text.toString()};
        for (const Card &card : content.cards) {
            texts << card.commonName.text.toString() << card.scientificName.text.toString();
            for (const CardText &line : card.lines)
                texts << line.text.toString();
        }
        for (const QString &text : std::as_const(texts))
            QVERIFY2(all.contains(text), qPrintable(text));
    }

    // Each picture slot is tied to what it illustrates: the answer under it
    // or the name of its card labels it, both ways round.
    void picturesTiedToAnswersAndCards_data()
    {
        QTest::addColumn<QString>("step");
        for (const Step &s : allSteps())
            QTest::newRow(stepName(s.id).toLatin1().constData()) << stepName(s.id).toString();
    }

    void picturesTiedToAnswersAndCards()
    {
        QFETCH(QString, step);
        auto w = open(step);
        QVERIFY(w);
        const AtSpi::Node window = windowNode(w.get());
        QVERIFY(!window.isNull());
        QHash<QString, AtSpi::Node> byPlace; // what AT-SPI offers, by where the control is
        for (const AtSpi::Node &node : m_atspi.descendants(window)) {
            const QRect r = m_atspi.extents(node);
            byPlace.insert(u"%1,%2,%3,%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()), node);
        }
        auto nodeOf = [&](QStringView name) {
            QWidget *c = w->control(name);
            const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
            return byPlace.value(u"%1,%2,%3,%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        };
        QList<std::pair<QStringView, QStringView>> ties; // picture slot, its label
        for (const Choice &c : w->step().choices)
            ties.append({c.pictureSlot, c.optionButton});
        for (const Card &c : w->step().cards)
            ties.append({c.pictureSlot, c.commonName.control});
        QVERIFY(!ties.isEmpty());
        for (const auto &[slot, label] : ties) {
            const AtSpi::Node slotNode = nodeOf(slot);
            const AtSpi::Node labelNode = nodeOf(label);
            QVERIFY(!slotNode.isNull() && !labelNode.isNull());
            QCOMPARE(m_atspi.related(slotNode, AtSpi::LabelledBy), QList<AtSpi::Node>{labelNode});
            QCOMPARE(m_atspi.related(labelNode, AtSpi::LabelFor), QList<AtSpi::Node>{slotNode});
            QCOMPARE(m_atspi.name(slotNode), m_atspi.name(labelNode)); // named for it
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
        QAccessibleInterface *frame = accessible(w->control(ControlName::Frame1));
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Grouping);
        QVERIFY(!frame->state().focusable);
        QVERIFY(frame->childCount() >= 2);
        for (int i = 0; i < frame->childCount(); ++i)
            QCOMPARE(frame->child(i)->role(), QAccessible::RadioButton);
    }

    // The program offers its windows on the screen; a window never shown
    // (as the web engine's offscreen helper) is not one of them.
    // A new window sends screen readers no change of a name or a
    // description before it is active: each control has its own from the
    // start, so that the window's arrival and its focus are heard first.
    void noChangesBeforeArrival_data()
    {
        QTest::addColumn<QString>("step");
        for (const char *step : {"f1", "f1ab", "f1a123", "f1a121", "f1a122"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }

    void noChangesBeforeArrival()
    {
        QFETCH(QString, step);
        SeenChanges::changes.clear();
        SeenChanges::bridge = QAccessible::installUpdateHandler(&SeenChanges::note);
        const std::optional<StepId> id = stepNamed(step);
        QVERIFY(id);
        WindowContext context;
        context.pictures = m_pictures.get();
        auto w = std::make_unique<StepWindow>(stepContent(*id), context);
        w->load();
        w->show();
        w->activateWindow();
        const bool active = QTest::qWaitForWindowActive(w.get());
        const QStringList before = SeenChanges::changes;
        QAccessible::installUpdateHandler(SeenChanges::bridge);
        QVERIFY(active);
        qInfo("%s: %lld name and description changes before the window is active", qPrintable(step),
              qlonglong(before.size()));
        QCOMPARE(before, QStringList());
        // Read all the same, by their names and descriptions.
        QCOMPARE(QAccessible::queryAccessibleInterface(w->control(ControlName::offlineimg))->text(QAccessible::Name),
                 u"Zerkavo reklamı"_s);
    }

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

    // Each picture slot tells what it shows, at the end of its description:
    // one text per asset.
    void slotNamesTellPicturesApart()
    {
        QHash<QString, QString> nameOfFile; // picture file -> name
        for (const Step &s : allSteps()) {
            auto w = open(stepName(s.id).toString());
            QVERIFY(w);
            for (QWidget *c : w->controls()) {
                if (!c->objectName().startsWith(u"Picture"))
                    continue;
                const QString name = accessible(c)->text(QAccessible::Description).section(u". "_s, -1);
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
        QVERIFY(press(control(f1, ControlName::ileri)));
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
        QVERIFY(press(control(onlyWindow(), ControlName::ileri)));
        QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == u"f1ab"_s);

        QVERIFY(press(control(onlyWindow(), ControlName::geri)));
        QTRY_VERIFY(onlyWindow() && onlyWindow()->stepId() == u"f1"_s);
        QCOMPARE(finished.count(), 0);

        QVERIFY(press(control(onlyWindow(), ControlName::kapat)));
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
        QTest::newRow("f1 logo") << u"f1"_s << ControlName::logo.toString() << home;
        QTest::newRow("f1ab email") << u"f1ab"_s << ControlName::email.toString() << mail;
        QTest::newRow("f1a121 link2") << u"f1a121"_s << ControlName::link2.toString() << home;
        QTest::newRow("f1a122 link2") << u"f1a122"_s << ControlName::link2.toString() << home;
    }

    void pressOpensAddress()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        QFETCH(QString, address);
        auto w = open(step);
        QVERIFY(w);
        QVERIFY(press(w->control(control)));
        QTRY_COMPARE(opened(), QStringList{u"1:"_s + address}); // the address as one argument
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
