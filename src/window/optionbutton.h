#pragma once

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

private:
    QString m_tag;
};

} // namespace Orvela
