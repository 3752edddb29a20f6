#include "window/accessibility.h"

#include "window/fixedcontrols.h"
#include "window/picturebox.h"
#include "window/textlabel.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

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

// Qt's accessibility cache owns the interfaces it asks for.
QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(PictureBox::staticMetaObject.className()))
        return new AccessibleControl<PictureBox>(static_cast<PictureBox *>(object),
                                                 QAccessible::Graphic);
    if (className == QLatin1StringView(TextLabel::staticMetaObject.className()))
        return new AccessibleControl<TextLabel>(static_cast<TextLabel *>(object),
                                                QAccessible::StaticText);
    // A step window is read as a window, by its title. It is named by its
    // class, which this file does not otherwise need to know.
    if (className == "Orvela::StepWindow"_L1)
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
