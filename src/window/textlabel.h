#pragma once

#include "window/focusring.h"

#include <QLabel>

namespace Orvela {

// Opaque, borderless label: text wrapped at word boundaries, top-aligned,
// cut at the label's height. Takes the focus only where the window gives it
// a focus policy; the window makes the ones that do something pressable
// (PressBehaviour).
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);

    void setFocusIndicatorShown(bool shown) { m_ring.setShown(this, shown); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FocusRingShown m_ring;
};

} // namespace Orvela
