#include "window/fixedcontrols.h"

#include "key/stepcontent.h"

#include <algorithm>
#include <array>

namespace Orvela {
namespace {

using A = ClickAction;
using Q = QAccessible;

// The banner strip is read by one name, the page and its stand-in alike.
constexpr QStringView bannerName = u"Zerkavo reklamı";

constexpr std::array<FixedControl, 12> fixedControls{{
    {u"logo", Asset::LogoPicture, nullptr, A::HomePage, Q::Link, u"Zerkavo ana sayfası", {}},
    {u"offlineimg", Asset::OfflineBanner, nullptr, A::None, Q::Graphic, bannerName,
     u"Fotoğraf yarışmalarına katılın, hem ödül kazanın, hem Velmaris zenginleşsin."},
    {u"WebBrowser1", Asset::None, nullptr, A::None, Q::Pane, bannerName, {}},
    // The option buttons' group; a frame is what top-level windows are.
    {u"Frame1", Asset::None, nullptr, A::None, Q::Grouping, {}, {}},
    {u"ileri", Asset::ButtonIleri, nullptr, A::Next, Q::Button, u"İleri", {}},
    {u"geri", Asset::ButtonGeri, nullptr, A::Back, Q::Button, u"Geri", {}},
    {u"kapat", Asset::ButtonKapat, nullptr, A::Close, Q::Button, u"Kapat", {}},
    {u"Label2", Asset::None, creditText, A::None, Q::StaticText, {}, {}},
    {u"email", Asset::None, emailLabelText, A::ContactMail, Q::Link, {}, {}},
    {u"link1", Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
    {u"link2", Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
    {u"link3", Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
}};

} // namespace

const FixedControl *findFixedControl(QStringView name)
{
    const auto it = std::find_if(fixedControls.begin(), fixedControls.end(),
                                 [name](const FixedControl &c) { return c.name == name; });
    return it == fixedControls.end() ? nullptr : &*it;
}

} // namespace Orvela
