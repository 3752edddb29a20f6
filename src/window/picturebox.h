#pragma once

#include "window/focusring.h"

#include <QPixmap>
#include <QWidget>

namespace Orvela {

// Borderless box that draws one picture at its top-left corner, at natural
// size and clipped; transparent and uncovered parts show the background.
// A left click gives it the focus; the window makes the ones that do
// something pressable (PressBehaviour).
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

    void setFocusIndicatorShown(bool shown) { m_ring.setShown(this, shown); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    FocusRingShown m_ring;
};

} // namespace Orvela
