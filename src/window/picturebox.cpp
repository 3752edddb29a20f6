#include "window/picturebox.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace Orvela {

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One picture pixel to one logical pixel, never scaled; the widget clips.
    if (!m_picture.isNull())
        painter.drawPixmap(QPoint(0, 0), m_picture);
    if (m_ring.on(this)) {
        // What the box shows unfocused: its background, its picture on top.
        QImage beneath(size(), QImage::Format_RGB32);
        beneath.fill(palette().color(QPalette::Window));
        QPainter below(&beneath);
        if (!m_picture.isNull())
            below.drawPixmap(QPoint(0, 0), m_picture);
        below.end();
        drawFocusRing(painter, beneath);
    }
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

} // namespace Orvela
