#include "window/stepwindow.h"

#include "banner/bannerpanel.h"
#include "links/linkler.h"
#include "window/accessibility.h"
#include "window/controlroles.h"
#include "window/fixedcontrols.h"
#include "window/optionbutton.h"
#include "window/picturebox.h"
#include "window/pictures.h"
#include "window/pressbehaviour.h"
#include "window/steplayout.h"
#include "window/stripring.h"
#include "window/textlabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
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
    if (const FixedControl *fixed = findFixedControl(name)) {
        if (fixed->picture != Asset::None)
            return {{}, {}, fixed->picture};
        if (fixed->text)
            return {fixed->text(), {}, Asset::None};
    }
    for (const FilledControl &filled : filledControls(step))
        if (name == filled.control)
            return {filled.text.toString(), filled.tag.toString(), filled.picture};
    return {};
}

QWidget *makePictureBox(QWidget *parent, const ControlContent &content, const RoleStyle &style,
                        const WindowContext &context, QRect &rect)
{
    auto *box = new PictureBox(parent);
    const QPixmap picture = context.pictures->picture(content.picture);
    box->setPicture(picture);
    if (style.sizesToPicture && !picture.isNull())
        rect.setSize(picture.deviceIndependentSize().toSize());
    return box;
}

QWidget *makeLabel(QWidget *parent, const ControlContent &content, const RoleStyle &style)
{
    auto *label = new TextLabel(parent);
    label->setText(content.text);
    label->setAlignment(style.alignment);
    if (style.takesFocus)
        label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

QWidget *makeOption(QWidget *parent, const ControlContent &content)
{
    auto *option = new OptionButton(parent);
    option->setText(content.text);
    option->setTag(content.tag);
    return option;
}

// The widget of one control, of its role's kind, with its content; rect is
// where it goes, resized for a picture box that takes its picture's size.
QWidget *makeControl(QWidget *parent, const ControlContent &content, const RoleStyle &style,
                     const WindowContext &context, QRect &rect)
{
    switch (style.kind) {
    case ControlKind::PictureBox: return makePictureBox(parent, content, style, context, rect);
    case ControlKind::Label: return makeLabel(parent, content, style);
    case ControlKind::OptionButton: return makeOption(parent, content);
    case ControlKind::Frame: return new OptionFrame(parent);
    case ControlKind::WebView: return context.bannerView(parent);
    }
    return nullptr;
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

} // namespace

StepWindow::StepWindow(const Step &step, const WindowContext &context,
                       FocusIndicator focusIndicator)
    : QWidget(nullptr, flagsFor(layoutOf(step.id).titleButtons))
    , m_step(step)
    , m_bannerAddress(context.bannerAddress.isEmpty() ? bannerPageAddress() : context.bannerAddress)
{
    installAccessibleControls(); // before the first control is made
    const StepLayout &layout = layoutOf(step.id);
    setObjectName(stepName(step.id).toString());
    setAttribute(Qt::WA_QuitOnClose, false); // the navigation decides when the program ends
    setWindowTitle(Orvela::windowTitle(step));
    setWindowIcon(context.pictures->windowIcon());
    setAutoFillBackground(true);
    setPalette(paletteOf(Role::Frame, QGuiApplication::palette()));
    createControls(layout, context);
    orderTabs(layout);
    describeStepForScreenReaders(step, this);
    bindClicks();
    setFocusIndicator(focusIndicator);
    installEventFilter(this);
    for (QWidget *widget : std::as_const(m_controls))
        widget->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { watchInsideControl(now); });
    resize(twipsToPixels(layout.clientWidth), twipsToPixels(layout.clientHeight));
    placeOnScreen();
}

StepWindow::~StepWindow()
{
    // Taking the window down moves the focus: no longer this window's.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The banner's page ends while the window still stands: taking the
    // window down would first hide the page, which the engine would answer
    // with work of its own while the next window is being made.
    if (m_banner)
        m_banner->end();
}

QWidget *StepWindow::control(QStringView name) const
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(),
                                 [name](QWidget *w) { return w->objectName() == name; });
    return it == m_controls.end() ? nullptr : *it;
}

std::optional<QString> StepWindow::chosenTag() const
{
    // Choices are found by their kind, wherever they sit, not by name.
    std::optional<QString> chosen;
    for (QWidget *control : m_controls)
        if (auto *option = qobject_cast<OptionButton *>(control); option && option->isChecked())
            chosen = option->tag();
    return chosen;
}

void StepWindow::createControls(const StepLayout &layout, const WindowContext &context)
{
    const QPalette base = QGuiApplication::palette();
    BannerView *view = nullptr;
    QWidget *offline = nullptr;

    for (const ControlEntry &entry : layout.controls) {
        QWidget *parent = entry.container.isEmpty() ? this : control(entry.container);
        Q_ASSERT(parent);
        const ControlContent content = contentFor(m_step, entry.name);
        const RoleStyle &style = styleOf(entry.role);
        const std::optional<QFont> font = fontOf(entry.role);
        QRect rect = entry.rect.toPixels();
        QWidget *widget = makeControl(parent, content, style, context, rect);

        if (style.kind == ControlKind::WebView)
            view = static_cast<BannerView *>(widget);
        if (entry.role == Role::OfflineImage)
            offline = widget;
        if (font)
            widget->setFont(*font);
        if (!style.takesFocus)
            widget->setFocusPolicy(Qt::NoFocus);
        widget->setObjectName(entry.name.toString());
        widget->setPalette(paletteOf(entry.role, base));
        widget->setGeometry(rect);
        m_controls.append(widget);
    }

    if (view && offline)
        m_banner = new BannerPanel(view, offline, this);
    if (view)
        m_stripRing = new StripRing(view);
}

void StepWindow::orderTabs(const StepLayout &layout)
{
    // The controls that take the focus, by their tab index; the window opens
    // with the focus on the first.
    std::vector<const ControlEntry *> order;
    for (const ControlEntry &entry : layout.controls)
        if (styleOf(entry.role).takesFocus)
            order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const ControlEntry *a, const ControlEntry *b) { return a->tabIndex < b->tabIndex; });
    if (order.empty())
        return;
    QWidget *first = control(order.front()->name);
    // Widgets made later, such as the engine's inside the web view, join the
    // order at its end: the order is chained from just after the web view,
    // so that its end is the web view's place. Round the same circle.
    const auto webView = std::find_if(order.begin(), order.end(), [](const ControlEntry *e) {
        return kindOf(e->role) == ControlKind::WebView;
    });
    if (webView != order.end())
        std::rotate(order.begin(), webView + 1, order.end());
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(control(order[i - 1]->name), control(order[i]->name));
    first->setFocus(Qt::OtherFocusReason);
}

void StepWindow::bindClicks()
{
    for (QWidget *widget : std::as_const(m_controls)) {
        const FixedControl *fixed = findFixedControl(widget->objectName());
        if (!fixed || fixed->click == ClickAction::None)
            continue;
        auto onClick = [this, action = fixed->click] {
            switch (action) {
            case ClickAction::None: break;
            case ClickAction::Next: Q_EMIT nextClicked(m_focusIndicator); break;
            case ClickAction::Back: Q_EMIT backClicked(m_focusIndicator); break;
            case ClickAction::Close: Q_EMIT closeClicked(); break;
            case ClickAction::HomePage:
                linkler::openlink(linkler::homePageAddress(), linkler::showNormal);
                break;
            case ClickAction::ContactMail:
                linkler::openlink(linkler::contactMailAddress(), linkler::showNormal);
                break;
            }
        };
        // Made before the window's own filter, which sees every event first.
        connect(new PressBehaviour(widget), &PressBehaviour::clicked, this, onClick);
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

void StepWindow::setFocusIndicator(FocusIndicator focusIndicator)
{
    m_focusIndicator = focusIndicator;
    const bool shown = focusIndicator == FocusIndicator::Shown;
    for (QWidget *widget : std::as_const(m_controls)) {
        if (auto *box = qobject_cast<PictureBox *>(widget))
            box->setFocusIndicatorShown(shown);
        else if (auto *label = qobject_cast<TextLabel *>(widget))
            label->setFocusIndicatorShown(shown);
        else if (auto *option = qobject_cast<OptionButton *>(widget))
            option->setFocusIndicatorShown(shown);
    }
    if (m_stripRing)
        m_stripRing->setFocusIndicatorShown(shown);
}

void StepWindow::watchInsideControl(QWidget *focus)
{
    // The widget the engine makes inside the strip takes the strip's keys
    // and presses: they show and hide the ring there too.
    if (focus && focus->window() == this && !m_controls.contains(focus))
        focus->installEventFilter(this);
}

bool StepWindow::eventFilter(QObject *watched, QEvent *event)
{
    // As browsers' focus-visible: the keyboard shows the focus, a mouse
    // press hides it. Seen before the control acts, so that a press reports
    // the state it leaves.
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool modifierOnly = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control
                                  || key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta
                                  || key->key() == Qt::Key_AltGr;
        if (!command && !modifierOnly)
            setFocusIndicator(FocusIndicator::Shown);
        break;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            setFocusIndicator(FocusIndicator::Shown);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        setFocusIndicator(FocusIndicator::Hidden);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void StepWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace Orvela
