/*
 * Holds the arrangement of controls for each step as compile-time tables and hands one out by
 * step. Each row of layouts joins a step to its window size, title buttons and control array;
 * f1ab, f1a1 and f1a12 refer to the same array, so an edit to twoChoices changes all three. Static
 * assertions check the rows and the containers during the build, and layoutOf then only indexes
 * the table.
 */
#include "window/steplayout.h"

#include "key/controlnames.h"
#include "key/tablecheck.h"

#include <array>

namespace Orvela {
namespace {

namespace N = ControlName;

using R = Role;

// Picture-buttons size themselves to their pictures; 1395 x 285 is that size.
constexpr int btnW = 1395;
constexpr int btnH = 285;
// All picture slots have this size. The choices and the card columns repeat the width of 2175 as
// their own numbers, so a change here must be carried over to them to keep text and pictures
// aligned.
constexpr int slotW = 2175;
constexpr int slotH = 3015;

// A control with a container is placed from that container's corner: Option1 at 1680 inside Frame1
// at 120 stands at 1800, the left edge of Picture1. Its 120 + 255 fills the frame's height of 375
// exactly. WebBrowser1 and offlineimg share one rectangle here and in the other arrays, so they
// have to be moved together.
constexpr std::array f1{
    ControlEntry{N::logo, R::Logo, {120, 150, 1395, 900}, 2},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 120, 7080, 960}, 6},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 120, 7080, 960}, 5},
    ControlEntry{N::Frame1, R::Frame, {120, 4230, 8535, 375}, 7},
    ControlEntry{N::Option1, R::Choice, {1680, 120, 2175, 255}, 9, N::Frame1},
    ControlEntry{N::Option2, R::Choice, {4800, 120, 2175, 255}, 8, N::Frame1},
    ControlEntry{N::Picture1, R::PictureSlot, {1800, 1230, slotW, slotH}, 4},
    ControlEntry{N::Picture2, R::PictureSlot, {4980, 1230, slotW, slotH}, 3},
    ControlEntry{N::Label1, R::NoteWindowFont, {240, 4830, 8535, 255}, 12},
    ControlEntry{N::kapat, R::PictureButton, {120, 5310, btnW, btnH}, 1},
    ControlEntry{N::ileri, R::PictureButton, {7320, 5310, btnW, btnH}, 0},
    ControlEntry{N::Label2, R::Credit, {120, 5670, 6615, 240}, 11},
    ControlEntry{N::email, R::Email, {6705, 5670, 2055, 240}, 10},
};

// f1ab, f1a1 and f1a12 share one arrangement.
constexpr std::array twoChoices{
    ControlEntry{N::logo, R::Logo, {120, 120, 1395, 900}, 13},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 90, 7080, 960}, 9},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 90, 7080, 960}, 10},
    ControlEntry{N::Frame1, R::Frame, {120, 4230, 8535, 375}, 6},
    ControlEntry{N::Option1, R::Choice, {1680, 120, 2175, 255}, 1, N::Frame1},
    ControlEntry{N::Option2, R::Choice, {4800, 120, 2175, 255}, 2, N::Frame1},
    ControlEntry{N::Picture1, R::PictureSlot, {1800, 1200, slotW, slotH}, 11},
    ControlEntry{N::Picture2, R::PictureSlot, {4980, 1200, slotW, slotH}, 12},
    ControlEntry{N::Label1, R::Note, {240, 4830, 8535, 255}, 7},
    ControlEntry{N::geri, R::PictureButton, {120, 5280, btnW, btnH}, 3},
    ControlEntry{N::kapat, R::PictureButton, {3600, 5280, btnW, btnH}, 4},
    ControlEntry{N::ileri, R::PictureButton, {7320, 5280, btnW, btnH}, 0},
    ControlEntry{N::Label2, R::Credit, {120, 5640, 6615, 240}, 8},
    ControlEntry{N::email, R::Email, {6705, 5640, 2055, 240}, 5},
};

// With three choices the pictures start at 120, 3300 and 6480. The options, counted from the frame
// at 120, start at 120, 3320 and 6480, so the middle one stands 20 to the right of its picture.
constexpr std::array f1a123{
    ControlEntry{N::logo, R::Logo, {120, 120, 1395, 900}, 15},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 90, 7080, 960}, 10},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 90, 7080, 960}, 11},
    ControlEntry{N::Frame1, R::Frame, {120, 4230, 8535, 375}, 7},
    ControlEntry{N::Option1, R::Choice, {0, 120, 2175, 255}, 1, N::Frame1},
    ControlEntry{N::Option2, R::Choice, {3200, 120, 2175, 255}, 2, N::Frame1},
    ControlEntry{N::Option3, R::Choice, {6360, 120, 2175, 255}, 3, N::Frame1},
    ControlEntry{N::Picture1, R::PictureSlot, {120, 1200, slotW, slotH}, 12},
    ControlEntry{N::Picture2, R::PictureSlot, {3300, 1200, slotW, slotH}, 13},
    ControlEntry{N::Picture3, R::PictureSlot, {6480, 1200, slotW, slotH}, 14},
    ControlEntry{N::Label1, R::Note, {120, 4830, 8535, 255}, 8},
    ControlEntry{N::geri, R::PictureButton, {120, 5280, btnW, btnH}, 4},
    ControlEntry{N::kapat, R::PictureButton, {3600, 5280, btnW, btnH}, 5},
    ControlEntry{N::ileri, R::PictureButton, {7320, 5280, btnW, btnH}, 0},
    ControlEntry{N::Label2, R::Credit, {120, 5640, 6615, 240}, 9},
    ControlEntry{N::email, R::Email, {6705, 5640, 2055, 240}, 6},
};

// Card columns of the result steps.
constexpr int col1 = 120;
// Columns start 3180 apart, which leaves 3180 - 2175 = 1005 between them. The third ends at 6480 +
// 2175 = 8655, where the 8535 wide notes starting at 120 end too.
constexpr int col2 = 3300;
constexpr int col3 = 6480;
constexpr int colW = 2175;

// Rows are listed across the three cards, and the label numbers do not follow the columns: the
// first card is Label1, Label3, Label10 and link1, the second Label4, Label5, Label11 and link2,
// the third Label7, Label8, Label12 and link3. Label2 is the credit line and belongs to no card.
constexpr std::array f1a11{
    ControlEntry{N::logo, R::Logo, {120, 120, 1395, 900}, 10},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 90, 7080, 960}, 5},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 90, 7080, 960}, 6},
    ControlEntry{N::Picture1, R::PictureSlot, {col1, 1200, slotW, slotH}, 7},
    ControlEntry{N::Picture2, R::PictureSlot, {col2, 1200, slotW, slotH}, 8},
    ControlEntry{N::Picture3, R::PictureSlot, {col3, 1200, slotW, slotH}, 9},
    ControlEntry{N::Label1, R::CardLine, {col1, 4320, colW, 255}, 3},
    ControlEntry{N::Label4, R::CardLine, {col2, 4320, colW, 255}, 13},
    ControlEntry{N::Label7, R::CardLine, {col3, 4320, colW, 255}, 16},
    ControlEntry{N::Label3, R::CardLine, {col1, 4560, colW, 375}, 11},
    ControlEntry{N::Label5, R::CardLine, {col2, 4560, colW, 375}, 14},
    ControlEntry{N::Label8, R::CardLine, {col3, 4560, colW, 375}, 17},
    ControlEntry{N::Label10, R::CardName, {col1, 5040, colW, 375}, 19},
    ControlEntry{N::Label11, R::CardName, {col2, 5040, colW, 375}, 20},
    ControlEntry{N::Label12, R::CardName, {col3, 5040, colW, 375}, 21},
    ControlEntry{N::link1, R::SpeciesLink, {col1, 5640, colW, 495}, 12},
    ControlEntry{N::link2, R::SpeciesLink, {col2, 5640, colW, 495}, 15},
    ControlEntry{N::link3, R::SpeciesLink, {col3, 5640, colW, 495}, 18},
    ControlEntry{N::geri, R::PictureButton, {120, 6360, btnW, btnH}, 0},
    ControlEntry{N::kapat, R::PictureButton, {7320, 6360, btnW, btnH}, 1},
    ControlEntry{N::Label2, R::Credit, {120, 6720, 6615, 240}, 4},
    ControlEntry{N::email, R::Email, {6705, 6720, 2055, 240}, 2},
};

// Adds a third line to each card, Label6, Label9 and Label13, and a note across the window,
// Label14. To make room, the names and links are lower in height than in f1a11: 225 against 375
// and 495.
constexpr std::array f1a121{
    ControlEntry{N::logo, R::Logo, {120, 120, 1395, 900}, 10},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 90, 7080, 960}, 5},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 90, 7080, 960}, 6},
    ControlEntry{N::Picture1, R::PictureSlot, {col1, 1200, slotW, slotH}, 7},
    ControlEntry{N::Picture2, R::PictureSlot, {col2, 1200, slotW, slotH}, 8},
    ControlEntry{N::Picture3, R::PictureSlot, {col3, 1200, slotW, slotH}, 9},
    ControlEntry{N::Label1, R::CardLine, {col1, 4320, colW, 255}, 3},
    ControlEntry{N::Label4, R::CardLine, {col2, 4320, colW, 255}, 13},
    ControlEntry{N::Label7, R::CardLine, {col3, 4320, colW, 255}, 16},
    ControlEntry{N::Label3, R::CardLine, {col1, 4560, colW, 255}, 11},
    ControlEntry{N::Label5, R::CardLine, {col2, 4560, colW, 255}, 14},
    ControlEntry{N::Label8, R::CardLine, {col3, 4560, colW, 255}, 17},
    ControlEntry{N::Label6, R::CardLine, {col1, 4800, colW, 375}, 22},
    ControlEntry{N::Label9, R::CardLine, {col2, 4800, colW, 375}, 23},
    ControlEntry{N::Label13, R::CardLine, {col3, 4800, colW, 375}, 24},
    ControlEntry{N::Label10, R::CardName, {col1, 5280, colW, 225}, 19},
    ControlEntry{N::Label11, R::CardName, {col2, 5280, colW, 225}, 20},
    ControlEntry{N::Label12, R::CardName, {col3, 5280, colW, 225}, 21},
    ControlEntry{N::link1, R::SpeciesLink, {col1, 5520, colW, 225}, 12},
    ControlEntry{N::link2, R::SpeciesLink, {col2, 5520, colW, 225}, 15},
    ControlEntry{N::link3, R::SpeciesLink, {col3, 5520, colW, 225}, 18},
    ControlEntry{N::Label14, R::Note, {120, 5880, 8535, 255}, 25},
    ControlEntry{N::geri, R::PictureButton, {120, 6240, btnW, btnH}, 0},
    ControlEntry{N::kapat, R::PictureButton, {7320, 6240, btnW, btnH}, 1},
    ControlEntry{N::Label2, R::Credit, {120, 6600, 6615, 240}, 4},
    ControlEntry{N::email, R::Email, {6705, 6600, 2055, 240}, 2},
};

// A single card in the middle column, under the names the second card has in the other result
// steps. Label4 is one block of 885 in place of separate lines; it ends at 4320 + 885 = 5205,
// above the name at 5280.
constexpr std::array f1a122{
    ControlEntry{N::logo, R::Logo, {120, 120, 1395, 900}, 7},
    ControlEntry{N::WebBrowser1, R::WebView, {1650, 90, 7080, 960}, 4},
    ControlEntry{N::offlineimg, R::OfflineImage, {1650, 90, 7080, 960}, 5},
    ControlEntry{N::Picture2, R::PictureSlot, {col2, 1200, slotW, slotH}, 6},
    ControlEntry{N::Label4, R::CardLine, {col2, 4320, colW, 885}, 8},
    ControlEntry{N::Label11, R::CardName, {col2, 5280, colW, 255}, 10},
    ControlEntry{N::link2, R::SpeciesLink, {col2, 5640, colW, 255}, 9},
    ControlEntry{N::geri, R::PictureButton, {120, 6000, btnW, btnH}, 0},
    ControlEntry{N::kapat, R::PictureButton, {7320, 6000, btnW, btnH}, 1},
    ControlEntry{N::Label2, R::Credit, {120, 6360, 6615, 240}, 3},
    ControlEntry{N::email, R::Email, {6705, 6360, 2055, 240}, 2},
};

// The email text ends at 6705 + 2055 = 8760, which leaves 120 on the right, the same as the margin
// on the left.
constexpr int clientW = 8880;
// Shared by the five steps that offer choices. Their lowest row ends at 5670 + 240 = 5910 in f1
// and at 5880 in the others, so a control added below it needs a taller window.
constexpr int questionH = 6000;

using S = StepId;

// Rows must stand in the order of indexOf, because layoutOf picks by position and does not look at
// the step field. The result steps carry their own heights, since their cards push the buttons
// further down.
constexpr std::array<StepLayout, stepCount> layouts{{
    {S::f1, clientW, questionH, TitleButtons::MinMaxClose, f1},
    {S::f1ab, clientW, questionH, TitleButtons::MinClose, twoChoices},
    {S::f1a123, clientW, questionH, TitleButtons::MinClose, f1a123},
    {S::f1a1, clientW, questionH, TitleButtons::MinClose, twoChoices},
    {S::f1a12, clientW, questionH, TitleButtons::MinClose, twoChoices},
    {S::f1a11, clientW, 7065, TitleButtons::MinClose, f1a11},
    {S::f1a121, clientW, 6915, TitleButtons::MinClose, f1a121},
    {S::f1a122, clientW, 6705, TitleButtons::MinClose, f1a122},
}};
static_assert(coversEveryStepInOrder(layouts, &StepLayout::step));

// True when every container named in the arrangement is a frame placed in
// it before the controls it holds, so that it exists when they are made.
constexpr bool containersPlacedFirst(const StepLayout &layout)
{
    // For example, Option1 in f1 is entry 4 and names Frame1; entries 0 to 3 are searched and
    // Frame1 is found at 3.
    for (std::size_t i = 0; i < layout.controls.size(); ++i) {
        const QStringView container = layout.controls[i].container;
        if (container.isEmpty())
            continue;
        bool found = false;
        // Looking only at entries before i is what enforces the order: a frame listed after its
        // control is not found, and the build stops.
        for (std::size_t j = 0; j < i && !found; ++j)
            found = layout.controls[j].role == R::Frame
                    && sameText(layout.controls[j].name, container);
        if (!found)
            return false;
    }
    return true;
}

// Goes through the rows of layouts, so a new array is checked once a row refers to it.
constexpr bool everyContainerPlaced()
{
    for (const StepLayout &layout : layouts)
        if (!containersPlacedFirst(layout))
            return false;
    return true;
}
static_assert(everyContainerPlaced(),
              "every container an arrangement names is a frame placed before its controls");

} // namespace

// The reference stays valid for the whole run, as the table is a constant with static storage. The
// index is not range-checked, so step must be one that has a row.
const StepLayout &layoutOf(StepId step)
{
    return layouts[indexOf(step)];
}

} // namespace Orvela
