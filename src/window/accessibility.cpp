#include "window/accessibility.h"

#include "window/picturebox.h"
#include "window/stepwindow.h"
#include "window/textlabel.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// The controls that react to a click, and what assistive technology is told
// they are. The clicks themselves are bound by the step window.
struct Clickable {
    QStringView control;
    QAccessible::Role role;
};

constexpr Clickable clickables[] = {
    {u"ileri", QAccessible::Button}, {u"geri", QAccessible::Button},
    {u"kapat", QAccessible::Button}, {u"logo", QAccessible::Link},
    {u"email", QAccessible::Link},   {u"link1", QAccessible::Link},
    {u"link2", QAccessible::Link},   {u"link3", QAccessible::Link},
};

const Clickable *clickableOf(const QObject *object)
{
    const QString name = object->objectName();
    const auto it = std::find_if(std::begin(clickables), std::end(clickables),
                                 [&name](const Clickable &c) { return c.control == name; });
    return it == std::end(clickables) ? nullptr : it;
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
        const Clickable *c = clickableOf(object());
        return c ? c->role : m_unclickedRole;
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
    // A step window is read as a window, by its title.
    if (className == QLatin1StringView(StepWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<StepWindow *>(object), QAccessible::Window);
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
    switch (picture) {
    case Asset::None: return u"Resim yok"_s;
    case Asset::TreeNeedleBundles: return u"Demet halinde iğne yapraklar"_s;
    case Asset::TreeBroadLeaf: return u"Kenarı ince dişli geniş yaprak"_s;
    case Asset::TreeNeedleFascicle: return u"Bir kından çıkan üç uzun iğne yaprak"_s;
    case Asset::TreeScaleLeaves: return u"Pul yapraklı dal"_s;
    case Asset::TreeSingleNeedles: return u"Tek tek dizilmiş kısa iğne yapraklı sürgün"_s;
    case Asset::TreeNeedleTufts: return u"Küme halinde yumuşak iğne yapraklı dal"_s;
    case Asset::TreeFlatNeedles: return u"İki sıra yassı iğne yapraklı dal"_s;
    case Asset::TreeBlueSprucePhoto: return u"Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"_s;
    case Asset::WindowIcon:
    case Asset::LogoPicture:
    case Asset::OfflineBanner:
    case Asset::ButtonIleri:
    case Asset::ButtonGeri:
    case Asset::ButtonKapat:
        break;
    }
    return {};
}

void nameForScreenReaders(QWidget *control, Role role, Asset picture)
{
    switch (role) {
    case Role::PictureButton: {
        // The word on the button's picture.
        const QString name = control->objectName();
        if (name == u"ileri")
            control->setAccessibleName(u"İleri"_s);
        else if (name == u"geri")
            control->setAccessibleName(u"Geri"_s);
        else if (name == u"kapat")
            control->setAccessibleName(u"Kapat"_s);
        break;
    }
    case Role::Logo:
        control->setAccessibleName(u"Zerkavo ana sayfası"_s);
        break;
    case Role::OfflineImage:
        control->setAccessibleName(u"Zerkavo reklamı"_s);
        control->setAccessibleDescription(
            u"Fotoğraf yarışmalarına katılın, hem ödül kazanın, hem Velmaris zenginleşsin."_s);
        break;
    case Role::PictureSlot:
        control->setAccessibleName(pictureDescription(picture));
        break;
    default:
        break;
    }
}

} // namespace Orvela
