#pragma once

#include "window/keypress.h"

#include <QPixmap>
#include <QWidget>

namespace Orvela {

// Borderless box that draws one picture at its top-left corner, at natural
// size and clipped; transparent and uncovered parts show the background.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }

    // A pressable box is pressed from the keyboard as a push button is:
    // Return and Enter on the key press, Space on its release; a held key's
    // repeats do nothing. Either emits clicked().
    void setPressable(bool pressable) { m_pressable = pressable; }

    // Whether the box, while it has the focus, shows the focus ring. The
    // window decides, by how the user last worked in it.
    void setFocusIndicatorShown(bool shown);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPixmap m_picture;
    bool m_pressed = false;
    KeyPress m_keyPress;
    bool m_pressable = false;
    bool m_focusIndicatorShown = false;
};

} // namespace Orvela
