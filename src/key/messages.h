#pragma once

#include <QStringView>

#include <cstddef>

namespace Orvela {

// The two messages of the key: modal boxes with one OK button.
enum class Message { NoSelection, UnderConstruction };

inline constexpr std::size_t messageCount = std::size_t(Message::UnderConstruction) + 1;

struct MessageText {
    enum class Icon { Stop, Information };
    Message message;
    QStringView prompt;
    QStringView title;
    Icon icon;
};

const MessageText &messageText(Message message);

} // namespace Orvela
