#include "window/accessibility.h"

#include "banner/bannerview.h"
#include "key/controlnames.h"
#include "window/fixedcontrols.h"
#include "window/optionbutton.h"
#include "window/picturebox.h"
#include "window/pressbehaviour.h"
#include "window/stepwindow.h"
#include "window/stripring.h"
#include "window/textlabel.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <utility>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// Which control labels a picture slot, and which slot a control labels, by
// their names; set by describeStepForScreenReaders.
constexpr const char *labelledByProperty = "orvelaLabelledBy";
constexpr const char *labelForProperty = "orvelaLabelFor";

// The pairs of a control's label relations: the control that labels it
// (Label) and the one it labels (Labelled), both in its window.
QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
labelRelations(const QWidget *control, QAccessible::Relation match)
{
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> found;
    auto add = [&](const char *property, QAccessible::Relation relation) {
        const QString name = control->property(property).toString();
        if (!(match & relation) || name.isEmpty())
            return;
        if (auto *other = control->window()->findChild<QWidget *>(name))
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(other))
                found.append({iface, relation});
    };
    add(labelledByProperty, QAccessible::Label);
    add(labelForProperty, QAccessible::Labelled);
    return found;
}

// What a control is read by, kept on it, not set as its accessible name or
// description: those announce every change, and a window would send a burst
// of them as it is made, before its own arrival.
constexpr const char *spokenNameProperty = "orvelaSpokenName";
constexpr const char *spokenDescriptionProperty = "orvelaSpokenDescription";

// A control's name or description for screen readers: the one set for it in
// its step, or else its row's of the fixed-control table.
QString spokenText(const QObject *control, QAccessible::Text t)
{
    if (t != QAccessible::Name && t != QAccessible::Description)
        return {};
    const QString set =
        control->property(t == QAccessible::Name ? spokenNameProperty : spokenDescriptionProperty).toString();
    if (!set.isEmpty())
        return set;
    const FixedControl *fixed = findFixedControl(control->objectName());
    if (!fixed)
        return {};
    return (t == QAccessible::Name ? fixed->spokenName : fixed->spokenDescription).toString();
}

// An interface read by the control's spoken name and description where it
// has no accessible one of its own.
template<typename Base>
class Spoken : public Base
{
public:
    using Base::Base;

    QString text(QAccessible::Text t) const override
    {
        const QString value = Base::text(t);
        return value.isEmpty() ? spokenText(this->object(), t) : value;
    }
};

// An option button as Qt's own radio button interface offers it, with the
// relation to the picture slot it labels.
class AccessibleOption : public Spoken<QAccessibleWidget>
{
public:
    explicit AccessibleOption(OptionButton *option)
        : Spoken(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString value = Spoken::text(t);
        if (t == QAccessible::Name && value.isEmpty())
            value = option()->text();
        return value;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == toggleAction() || actionName == pressAction()) {
            option()->setFocus(Qt::OtherFocusReason);
            option()->click();
            return;
        }
        Spoken::doAction(actionName);
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return Spoken::relations(match) + labelRelations(widget(), match);
    }

private:
    OptionButton *option() const { return static_cast<OptionButton *>(widget()); }
};

// A picture box or label as assistive technology sees it: its role, and for
// the clickable ones the press action of their press behaviour, which does
// what a mouse click does.
template<typename Control>
class AccessibleControl : public Spoken<QAccessibleWidget>
{
public:
    AccessibleControl(Control *control, QAccessible::Role unclickedRole)
        : Spoken(control, unclickedRole)
        , m_unclickedRole(unclickedRole)
    {
    }

    // A fixed control by the role of its row.
    QAccessible::Role role() const override
    {
        const FixedControl *c = findFixedControl(object()->objectName());
        return c ? c->accessibleRole : m_unclickedRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Link)
            s.linked = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QString value = Spoken::text(t);
        if constexpr (std::is_base_of_v<QLabel, Control>) {
            // Labels are read by the text they show.
            if (t == QAccessible::Name && value.isEmpty())
                value = static_cast<const Control *>(widget())->text().trimmed();
        }
        return value;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (PressBehaviour::of(object()))
            names.prepend(pressAction());
        return names;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return QAccessibleWidget::relations(match) + labelRelations(widget(), match);
    }

    void doAction(const QString &actionName) override
    {
        if (PressBehaviour *press = PressBehaviour::of(object()); press && actionName == pressAction()) {
            press->press();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    QAccessible::Role m_unclickedRole;
};

// Whether the keyboard focus is in the banner's view or in the engine's view
// inside it.
bool focusIsIn(const QWidget *view)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
}

// The banner strip's web view, by the name and role of its row of the
// fixed-control table. The engine's page reports itself focused whether or
// not it is, so it is offered as the view's content only while the view is
// shown and the focus is in it; otherwise the view is one named tab stop.
class AccessibleBanner : public Spoken<QAccessibleWidget>
{
public:
    AccessibleBanner(BannerView *view, const FixedControl &fixed)
        : Spoken(view, fixed.accessibleRole)
    {
        // Assistive technology hears when the page comes and goes. The focus
        // in the strip is announced as the strip's: the engine's own widget
        // that takes it has no name, and screen readers pass over it.
        QObject::connect(qApp, &QApplication::focusChanged, view,
                         [view, offered = false]() mutable {
                             const bool now = offersPage(view);
                             if (now == offered)
                                 return;
                             offered = now;
                             QAccessibleEvent event(view, QAccessible::ObjectReorder);
                             QAccessible::updateAccessibility(&event);
                             if (now && QApplication::focusWidget() != view)
                                 QTimer::singleShot(0, view, [view] { announceFocus(view); });
                         });
    }

    static bool offersPage(const QWidget *view) { return view->isVisible() && focusIsIn(view); }

    // After the engine's widget has reported the focus.
    static void announceFocus(BannerView *view)
    {
        if (!offersPage(view))
            return;
        QAccessibleEvent event(view, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    int childCount() const override { return int(content().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = content();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(content().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QAccessibleInterface *focusChild() const override
    {
        return offersPage(widget()) ? QAccessibleWidget::focusChild() : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = offersPage(widget());
        return s;
    }

private:
    // The page, while it is offered; the strip's focus ring is no content.
    QList<QAccessibleInterface *> content() const
    {
        QList<QAccessibleInterface *> found;
        if (!offersPage(widget()))
            return found;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface *c = QAccessibleWidget::child(i);
                c && !qobject_cast<StripRing *>(c->object()))
                found.append(c);
        return found;
    }
};

// The program as assistive technology sees it: its windows on the screen.
// Windows never shown, as the engine's offscreen helper window, are left out.
class AccessibleProgram : public QAccessibleApplication
{
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = windows();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(windows().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    static QList<QAccessibleInterface *> windows()
    {
        QList<QAccessibleInterface *> found;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                found.append(root);
        }
        return found;
    }
};

// Qt's accessibility cache owns the interfaces it asks for.
QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1StringView(object->metaObject()->className()))
        return new AccessibleProgram;
    // The web view and the frame, by their rows of the fixed-control table.
    if (object->isWidgetType() && className == QLatin1StringView(object->metaObject()->className())) {
        if (const FixedControl *fixed = findFixedControl(object->objectName())) {
            if (auto *view = qobject_cast<BannerView *>(object))
                return new AccessibleBanner(view, *fixed);
            if (qobject_cast<OptionFrame *>(object))
                return new Spoken<QAccessibleWidget>(static_cast<QWidget *>(object), fixed->accessibleRole);
        }
    }
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className()))
        return new AccessibleControl<PictureBox>(static_cast<PictureBox *>(object),
                                                 QAccessible::Graphic);
    if (className == QLatin1StringView(OptionButton::staticMetaObject.className()))
        return new AccessibleOption(static_cast<OptionButton *>(object));
    if (className == QLatin1StringView(TextLabel::staticMetaObject.className()))
        return new AccessibleControl<TextLabel>(static_cast<TextLabel *>(object),
                                                QAccessible::StaticText);
    // A step window is read as a window, by its title.
    if (className == QLatin1StringView(StepWindow::staticMetaObject.className()))
        return new Spoken<QAccessibleWidget>(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    QAccessible::installFactory(accessibleControl); // Qt installs it once
    // The program's own interface, if asked for before, is made again as ours.
    QAccessibleInterface *program = QAccessible::queryAccessibleInterface(qApp);
    if (program && !dynamic_cast<AccessibleProgram *>(program))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(program));
}

namespace {

// Texts read one after the other, as sentences.
QString sentences(const QStringList &parts)
{
    QString read;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (!read.isEmpty())
            read += read.endsWith(u'.') ? u" "_s : u". "_s;
        read += part;
    }
    return read;
}

// The lines of a card as one text: they are one description broken over
// labels.
QString joinedLines(const Card &card)
{
    QStringList lines;
    for (const CardText &line : card.lines)
        if (!line.text.isEmpty())
            lines << line.text.toString();
    return lines.join(u' ');
}

void speak(QWidget *control, const QString &name, const QString &description)
{
    if (!name.isEmpty())
        control->setProperty(spokenNameProperty, name);
    if (!description.isEmpty())
        control->setProperty(spokenDescriptionProperty, description);
}

void relate(QWidget *slot, QWidget *label)
{
    slot->setProperty(labelledByProperty, label->objectName());
    label->setProperty(labelForProperty, slot->objectName());
}

} // namespace

void describeStepForScreenReaders(const Step &step, QWidget *window)
{
    auto control = [window](QStringView name) {
        return name.isEmpty() ? nullptr : window->findChild<QWidget *>(name.toString());
    };
    const QString note = step.note.text.toString();
    speak(window, {}, note);
    if (!step.choices.empty())
        if (QWidget *frame = control(ControlName::Frame1))
            speak(frame, note, {});
    for (const Choice &choice : step.choices) {
        QWidget *option = control(choice.optionButton);
        QWidget *slot = control(choice.pictureSlot);
        if (!option || !slot)
            continue;
        const QString shows = pictureDescription(choice.picture);
        speak(option, {}, shows);
        speak(slot, choice.caption.toString(), shows);
        relate(slot, option);
    }
    for (const Card &card : step.cards) {
        QWidget *slot = control(card.pictureSlot);
        QWidget *name = control(card.commonName.control);
        if (!slot || !name)
            continue;
        speak(slot, card.commonName.text.toString(),
              sentences({card.scientificName.text.toString(), joinedLines(card), pictureDescription(card.picture)}));
        relate(slot, name);
        if (QWidget *link = control(card.scientificName.control))
            speak(link, {}, card.commonName.text.toString());
    }
}

QString pictureDescription(Asset picture)
{
    const PictureAsset *asset = findPicture(picture);
    return (asset ? asset->description : noPictureDescription).toString();
}

} // namespace Orvela
