#pragma once

#include "window/focusring.h"

#include <QFrame>
#include <QRadioButton>

namespace Orvela {

// A choice: the platform's radio button with a free text tag.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Whether the button, while it has the focus, shows the focus ring in
    // place of the style's focus frame.
    void setFocusIndicatorShown(bool shown) { m_ring.setShown(this, shown); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Every arrow key moves to the previous or next answer of the group and
    // chooses it, wrapping round, as in a radio group of any desktop.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_tag;
    FocusRingShown m_ring;
};

// The captionless container that makes the option buttons one group. A class
// of its own so that assistive technology is told what it is (see
// accessibility.cpp), not Qt's role for every frame.
class OptionFrame : public QFrame
{
    Q_OBJECT
public:
    explicit OptionFrame(QWidget *parent = nullptr);
};

} // namespace Orvela
