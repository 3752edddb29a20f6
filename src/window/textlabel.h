#pragma once

#include "window/keypress.h"

#include <QLabel>

namespace Orvela {

// Opaque, borderless label: text wrapped at word boundaries, top-aligned,
// cut at the label's height. Reports clicks. Takes the focus only where the
// window gives it a focus policy.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);

    // A pressable label is pressed from the keyboard as a push button is;
    // either emits clicked().
    void setPressable(bool pressable) { m_pressable = pressable; }
    bool isPressable() const { return m_pressable; }

    // Whether the label, while it has the focus, shows the focus ring.
    void setFocusIndicatorShown(bool shown);
    bool focusIndicatorShown() const { return m_focusIndicatorShown; }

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
    bool m_pressed = false;
    KeyPress m_keyPress;
    bool m_pressable = false;
    bool m_focusIndicatorShown = false;
};

} // namespace Orvela
