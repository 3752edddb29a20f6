#pragma once

#include <QLabel>

namespace Orvela {

// Opaque, borderless label: text wrapped at word boundaries, top-aligned,
// cut at the label's height. Never takes the focus; reports clicks.
class TextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace Orvela
