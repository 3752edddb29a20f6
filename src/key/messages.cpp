#include "key/messages.h"

#include "key/tablecheck.h"

#include <array>

namespace Orvela {
namespace {

using M = Message;

// One row per message, in the order of Message. The prompt of the first has
// a blank before its exclamation mark, its title none.
constexpr std::array messages{
    MessageText{M::NoSelection, u"Lütfen birini seçiniz !", u"Seçim yapılmadı!",
                MessageText::Icon::Stop},
    MessageText{M::UnderConstruction, u"Yapım aşamasında", u"Yapım aşamasında",
                MessageText::Icon::Information},
};
static_assert(coversEveryValueInOrder(messages, &MessageText::message, messageCount),
              "one text for every message, in the order of Message");

} // namespace

const MessageText &messageText(Message message)
{
    return messages[std::size_t(message)];
}

} // namespace Orvela
