#pragma once

#include <QStringView>

// The names of the step windows' controls, each spelled once: the content
// fills them, the arrangements place them, the fixed-control table gives
// them their meaning, and the tests find them by these names.
namespace Orvela::ControlName {

// The banner strip: the makers' logo, the web view and the offline picture
// in front of it.
inline constexpr QStringView logo = u"logo";
inline constexpr QStringView WebBrowser1 = u"WebBrowser1";
inline constexpr QStringView offlineimg = u"offlineimg";

// A question step's answers: the option buttons in their frame, each under
// its picture slot. A result step's cards take the picture slots too.
inline constexpr QStringView Frame1 = u"Frame1";
inline constexpr QStringView Option1 = u"Option1";
inline constexpr QStringView Option2 = u"Option2";
inline constexpr QStringView Option3 = u"Option3";
inline constexpr QStringView Picture1 = u"Picture1";
inline constexpr QStringView Picture2 = u"Picture2";
inline constexpr QStringView Picture3 = u"Picture3";
inline constexpr QStringView optionButtons[] = {Option1, Option2, Option3};
inline constexpr QStringView pictureSlots[] = {Picture1, Picture2, Picture3};

// The labels: the note (Label1, or Label14 on f1a121), the credit (Label2)
// and the cards' lines and names.
inline constexpr QStringView Label1 = u"Label1";
inline constexpr QStringView Label2 = u"Label2";
inline constexpr QStringView Label3 = u"Label3";
inline constexpr QStringView Label4 = u"Label4";
inline constexpr QStringView Label5 = u"Label5";
inline constexpr QStringView Label6 = u"Label6";
inline constexpr QStringView Label7 = u"Label7";
inline constexpr QStringView Label8 = u"Label8";
inline constexpr QStringView Label9 = u"Label9";
inline constexpr QStringView Label10 = u"Label10";
inline constexpr QStringView Label11 = u"Label11";
inline constexpr QStringView Label12 = u"Label12";
inline constexpr QStringView Label13 = u"Label13";
inline constexpr QStringView Label14 = u"Label14";

// The species links under the cards.
inline constexpr QStringView link1 = u"link1";
inline constexpr QStringView link2 = u"link2";
inline constexpr QStringView link3 = u"link3";

// The picture-buttons and the e-mail label.
inline constexpr QStringView ileri = u"ileri";
inline constexpr QStringView geri = u"geri";
inline constexpr QStringView kapat = u"kapat";
inline constexpr QStringView email = u"email";

} // namespace Orvela::ControlName
