#include "window/stepwindow.h"

#include "links/linkler.h"
#include "window/accessibility.h"
#include "window/bannerpanel.h"
#include "window/controlstyle.h"
#include "window/optionbutton.h"
#include "window/picturebox.h"
#include "window/pictures.h"
#include "window/steplayout.h"
#include "window/textlabel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

// What the content gives one control.
struct ControlContent {
    QString text;
    QString tag;
    Asset picture = Asset::None;
};

ControlContent contentFor(const Step &step, QStringView name)
{
    if (name == u"logo")
        return {{}, {}, Asset::LogoPicture};
    if (name == u"offlineimg")
        return {{}, {}, Asset::OfflineBanner};
    if (name == u"ileri")
        return {{}, {}, Asset::ButtonIleri};
    if (name == u"geri")
        return {{}, {}, Asset::ButtonGeri};
    if (name == u"kapat")
        return {{}, {}, Asset::ButtonKapat};
    if (name == u"Label2")
        return {creditText()};
    if (name == u"email")
        return {emailLabelText()};
    if (name == step.note.control)
        return {step.note.text.toString()};
    for (const Choice &c : step.choices) {
        if (name == c.optionButton)
            return {c.caption.toString(), c.tag.toString()};
        if (name == c.pictureSlot)
            return {{}, {}, c.picture};
    }
    for (const Card &card : step.cards) {
        if (name == card.pictureSlot)
            return {{}, {}, card.picture};
        for (const CardText &line : card.lines)
            if (name == line.control)
                return {line.text.toString()};
        if (name == card.commonName.control)
            return {card.commonName.text.toString()};
        if (name == card.scientificName.control)
            return {card.scientificName.text.toString()};
    }
    return {};
}

Qt::WindowFlags flagsFor(TitleButtons buttons)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint;
    if (buttons == TitleButtons::MinMaxClose)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// What a click on a control does; controls not listed open nothing.
enum class ClickAction { Next, Back, Close, HomePage, ContactMail };

struct ClickBinding {
    QStringView control;
    ClickAction action;
};

constexpr ClickBinding clickBindings[] = {
    {u"ileri", ClickAction::Next},       {u"geri", ClickAction::Back},
    {u"kapat", ClickAction::Close},      {u"logo", ClickAction::HomePage},
    {u"email", ClickAction::ContactMail}, {u"link1", ClickAction::HomePage},
    {u"link2", ClickAction::HomePage},   {u"link3", ClickAction::HomePage},
};

} // namespace

StepWindow::StepWindow(const Step &step, const StepLayout &layout, const WindowContext &context)
    : QWidget(nullptr, flagsFor(layout.titleButtons))
    , m_step(step)
    , m_bannerAddress(context.bannerAddress.isEmpty() ? bannerPageAddress() : context.bannerAddress)
{
    setObjectName(step.id.toString());
    setAttribute(Qt::WA_QuitOnClose, false); // the navigation decides when the program ends
    setWindowTitle(Orvela::windowTitle(step));
    setWindowIcon(context.pictures->windowIcon());
    setAutoFillBackground(true);
    setPalette(paletteOf(Role::Frame, QGuiApplication::palette()));
    build(layout, context);
    resize(twipsToPixels(layout.clientWidth), twipsToPixels(layout.clientHeight));
    placeOnScreen();
}

StepWindow::~StepWindow() = default;

QWidget *StepWindow::control(QStringView name) const
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(),
                                 [name](QWidget *w) { return w->objectName() == name; });
    return it == m_controls.end() ? nullptr : *it;
}

void StepWindow::build(const StepLayout &layout, const WindowContext &context)
{
    const QPalette base = QGuiApplication::palette();
    BannerView *view = nullptr;
    PictureBox *offline = nullptr;

    for (const ControlEntry &entry : layout.controls) {
        QWidget *parent = entry.container.isEmpty() ? this : control(entry.container);
        Q_ASSERT(parent);
        const ControlContent content = contentFor(m_step, entry.name);
        const TextStyle style = textStyleOf(entry.role);
        QRect rect = entry.rect.toPixels();
        QWidget *widget = nullptr;

        switch (kindOf(entry.role)) {
        case ControlKind::PictureBox: {
            auto *box = new PictureBox(parent);
            const QPixmap picture = context.pictures->picture(content.picture);
            box->setPicture(picture);
            if (entry.role == Role::PictureButton && !picture.isNull())
                rect.setSize(picture.deviceIndependentSize().toSize()); // sizes itself to its picture
            if (entry.role == Role::OfflineImage)
                offline = box;
            widget = box;
            break;
        }
        case ControlKind::Label: {
            auto *label = new TextLabel(parent);
            label->setText(content.text);
            label->setAlignment(style.alignment);
            if (style.font)
                label->setFont(*style.font);
            widget = label;
            break;
        }
        case ControlKind::OptionButton: {
            auto *option = new OptionButton(parent);
            option->setText(content.text);
            option->setTag(content.tag);
            option->setFont(*style.font);
            widget = option;
            break;
        }
        case ControlKind::Frame: {
            auto *frame = new QFrame(parent);
            frame->setFrameShape(QFrame::NoFrame);
            frame->setFocusPolicy(Qt::NoFocus);
            widget = frame;
            break;
        }
        case ControlKind::WebView:
            view = context.bannerView(parent);
            widget = view;
            break;
        }

        widget->setObjectName(entry.name.toString());
        nameForScreenReaders(widget, entry.role, content.picture);
        widget->setPalette(paletteOf(entry.role, base));
        widget->setGeometry(rect);
        m_controls.append(widget);
    }

    // Tab order: the controls that take the focus, by their tab index.
    std::vector<const ControlEntry *> order;
    for (const ControlEntry &entry : layout.controls)
        if (takesFocus(kindOf(entry.role)))
            order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const ControlEntry *a, const ControlEntry *b) { return a->tabIndex < b->tabIndex; });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(control(order[i - 1]->name), control(order[i]->name));
    if (!order.empty())
        control(order.front()->name)->setFocus(Qt::OtherFocusReason);

    if (view && offline)
        m_banner = new BannerPanel(view, offline, this);

    for (const ClickBinding &binding : clickBindings) {
        QWidget *widget = control(binding.control);
        if (!widget)
            continue;
        auto onClick = [this, action = binding.action] {
            switch (action) {
            case ClickAction::Next: Q_EMIT nextClicked(); break;
            case ClickAction::Back: Q_EMIT backClicked(); break;
            case ClickAction::Close: Q_EMIT closeClicked(); break;
            case ClickAction::HomePage:
                linkler::openlink(linkler::homePageAddress(), linkler::showNormal);
                break;
            case ClickAction::ContactMail:
                linkler::openlink(linkler::contactMailAddress(), linkler::showNormal);
                break;
            }
        };
        if (auto *box = qobject_cast<PictureBox *>(widget))
            connect(box, &PictureBox::clicked, this, onClick);
        else if (auto *label = qobject_cast<TextLabel *>(widget))
            connect(label, &TextLabel::clicked, this, onClick);
    }
}

void StepWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen->availableGeometry()));
}

void StepWindow::load()
{
    if (m_banner)
        m_banner->start(m_bannerAddress);
}

void StepWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace Orvela
