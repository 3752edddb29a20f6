#include "window/fixedcontrols.h"

#include "key/controlnames.h"
#include "key/stepcontent.h"

#include <algorithm>
#include <array>

namespace Orvela {
namespace {

namespace N = ControlName;

using A = ClickAction;
using Q = QAccessible;

// The banner strip is read by one name and one role, the page and its
// stand-in alike; what follows is the page, or the stand-in's description.
constexpr QStringView bannerName = u"Zerkavo reklamı";
constexpr QAccessible::Role bannerRole = QAccessible::Pane;

constexpr std::array<FixedControl, 12> fixedControls{{
    {N::logo, Asset::LogoPicture, nullptr, A::HomePage, Q::Link, u"Zerkavo ana sayfası", {}},
    {N::offlineimg, Asset::OfflineBanner, nullptr, A::None, bannerRole, bannerName,
     u"Fotoğraf yarışmalarına katılın, hem ödül kazanın, hem Velmaris zenginleşsin."},
    {N::WebBrowser1, Asset::None, nullptr, A::None, bannerRole, bannerName, {}},
    // The option buttons' group; a frame is what top-level windows are.
    {N::Frame1, Asset::None, nullptr, A::None, Q::Grouping, {}, {}},
    {N::ileri, Asset::ButtonIleri, nullptr, A::Next, Q::Button, u"İleri", {}},
    {N::geri, Asset::ButtonGeri, nullptr, A::Back, Q::Button, u"Geri", {}},
    {N::kapat, Asset::ButtonKapat, nullptr, A::Close, Q::Button, u"Kapat", {}},
    {N::Label2, Asset::None, creditText, A::None, Q::StaticText, {}, {}},
    {N::email, Asset::None, emailLabelText, A::ContactMail, Q::Link, {}, {}},
    {N::link1, Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
    {N::link2, Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
    {N::link3, Asset::None, nullptr, A::HomePage, Q::Link, {}, {}},
}};

} // namespace

const FixedControl *findFixedControl(QStringView name)
{
    const auto it = std::find_if(fixedControls.begin(), fixedControls.end(),
                                 [name](const FixedControl &c) { return c.name == name; });
    return it == fixedControls.end() ? nullptr : &*it;
}

} // namespace Orvela
