#include "window/accessibility.h"

#include "banner/bannerview.h"
#include "window/fixedcontrols.h"
#include "window/optionbutton.h"
#include "window/picturebox.h"
#include "window/stepwindow.h"
#include "window/textlabel.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// The fixed control behind a widget that reacts to a click; nullptr for
// every other widget. The clicks themselves are bound by the step window.
const FixedControl *clickableOf(const QObject *object)
{
    const FixedControl *fixed = findFixedControl(object->objectName());
    return fixed && fixed->click != ClickAction::None ? fixed : nullptr;
}

// A picture box or label as assistive technology sees it: its role, and for
// the clickable ones a press action that emits the same clicked() signal as
// a mouse click. The signal is emitted from the event loop, as a click is,
// so that a message box it opens does not block the caller.
template<typename Control>
class AccessibleControl : public QAccessibleWidget
{
public:
    AccessibleControl(Control *control, QAccessible::Role unclickedRole)
        : QAccessibleWidget(control, unclickedRole)
        , m_unclickedRole(unclickedRole)
    {
    }

    QAccessible::Role role() const override
    {
        const FixedControl *c = clickableOf(object());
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
        QString value = QAccessibleWidget::text(t);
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
        if (clickableOf(object()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && clickableOf(object())) {
            auto *control = static_cast<Control *>(widget());
            QTimer::singleShot(0, control, [control] { Q_EMIT control->clicked(); });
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
class AccessibleBanner : public QAccessibleWidget
{
public:
    AccessibleBanner(BannerView *view, const FixedControl &fixed)
        : QAccessibleWidget(view, fixed.accessibleRole)
    {
        // Assistive technology hears when the page comes and goes.
        QObject::connect(qApp, &QApplication::focusChanged, view,
                         [view, offered = false]() mutable {
                             const bool now = offersPage(view);
                             if (now == offered)
                                 return;
                             offered = now;
                             QAccessibleEvent event(view, QAccessible::ObjectReorder);
                             QAccessible::updateAccessibility(&event);
                         });
    }

    static bool offersPage(const QWidget *view) { return view->isVisible() && focusIsIn(view); }

    int childCount() const override
    {
        return offersPage(widget()) ? QAccessibleWidget::childCount() : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        return offersPage(widget()) ? QAccessibleWidget::child(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return offersPage(widget()) ? QAccessibleWidget::indexOfChild(child) : -1;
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
                return new QAccessibleWidget(static_cast<QWidget *>(object), fixed->accessibleRole);
        }
    }
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className()))
        return new AccessibleControl<PictureBox>(static_cast<PictureBox *>(object),
                                                 QAccessible::Graphic);
    if (className == QLatin1StringView(TextLabel::staticMetaObject.className()))
        return new AccessibleControl<TextLabel>(static_cast<TextLabel *>(object),
                                                QAccessible::StaticText);
    // A step window is read as a window, by its title.
    if (className == QLatin1StringView(StepWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

void installAccessibleControls()
{
    QAccessible::installFactory(accessibleControl);
}

} // namespace

// Before any window exists, in every program that builds step windows.
Q_COREAPP_STARTUP_FUNCTION(installAccessibleControls)

QString pictureDescription(Asset picture)
{
    const PictureAsset *asset = findPicture(picture);
    return (asset ? asset->description : noPictureDescription).toString();
}

void nameForScreenReaders(QWidget *control, Role role, Asset picture)
{
    if (const FixedControl *fixed = findFixedControl(control->objectName())) {
        if (!fixed->spokenName.isEmpty())
            control->setAccessibleName(fixed->spokenName.toString());
        if (!fixed->spokenDescription.isEmpty())
            control->setAccessibleDescription(fixed->spokenDescription.toString());
    } else if (styleOf(role).namedByPicture) {
        control->setAccessibleName(pictureDescription(picture));
    }
}

} // namespace Orvela
