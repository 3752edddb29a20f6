#include "window/stripring.h"

#include "window/focusring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace Orvela {

StripRing::StripRing(QWidget *strip)
    : QWidget(strip)
    , m_strip(strip)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    strip->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &StripRing::follow);
}

// Taking the ring down may move the focus: not to this half-gone widget.
StripRing::~StripRing()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void StripRing::setFocusIndicatorShown(bool shown)
{
    m_shown = shown;
    follow();
}

bool StripRing::eventFilter(QObject *watched, QEvent *event)
{
    // Above whatever the strip shows, the engine's view made later included.
    if (watched == m_strip && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    if (watched == m_strip && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void StripRing::follow()
{
    const QWidget *focus = QApplication::focusWidget();
    const bool on = m_shown && m_strip->isVisible() && focus
                    && (focus == m_strip || m_strip->isAncestorOf(focus));
    if (!on) {
        hide();
        return;
    }
    if (isVisible() && size() == m_strip->size())
        return;
    hide();
    setGeometry(m_strip->rect());
    // What the strip shows, this ring left out, at one pixel a logical pixel.
    QImage beneath = m_strip->grab().toImage();
    if (beneath.size() != size())
        beneath = beneath.scaled(size());
    m_ring = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_ring.fill(Qt::transparent);
    QPainter painter(&m_ring);
    drawFocusRing(painter, beneath);
    painter.end();
    raise();
    show();
}

void StripRing::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(QPoint(0, 0), m_ring);
}

} // namespace Orvela
