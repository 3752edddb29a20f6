#pragma once

#include <QStringView>

namespace Orvela {

// The two messages of the key: modal boxes with one OK button.
enum class Message { NoSelection, UnderConstruction };

struct MessageText {
    enum class Icon { Stop, Information };
    QStringView prompt;
    QStringView title;
    Icon icon;
};

const MessageText &messageText(Message message);

} // namespace Orvela
