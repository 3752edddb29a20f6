#include "key/messages.h"

#include <array>

namespace Orvela {
namespace {

// Indexed by Message. The prompt of the first has a blank before its
// exclamation mark, its title none.
constexpr std::array<MessageText, 2> messages{{
    {u"Lütfen birini seçiniz !", u"Seçim yapılmadı!", MessageText::Icon::Stop},
    {u"Yapım aşamasında", u"Yapım aşamasında", MessageText::Icon::Information},
}};

} // namespace

const MessageText &messageText(Message message)
{
    return messages[size_t(message)];
}

} // namespace Orvela
