/*
 * Holds the fixed Turkish content of the key's steps as compile-time tables and hands it out by
 * step. Small arrays of choices, card lines and cards come first, because the rows of steps are
 * built from them. A step here has either choices, which ask a question, or cards, which show the
 * results. stepContent picks one row, and filledControls flattens such a row into a list of
 * control names with what each shows. The last functions build the texts that come from the
 * configuration or are the same for all steps.
 */
#include "key/stepcontent.h"

#include "key/controlnames.h"
#include "orvela_config.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

namespace N = ControlName;

// In each choices table the tags are texts that count from 1 in row order, and OptionN is paired
// with PictureN.
constexpr std::array f1Choices{
    Choice{N::Option1, u"İğne yaprak", u"1", N::Picture1, Asset::TreeNeedleBundles},
    Choice{N::Option2, u"Geniş yaprak", u"2", N::Picture2, Asset::TreeBroadLeaf},
};
constexpr std::array f1abChoices{
    Choice{N::Option1, u"Yapraklar iğnemsi", u"1", N::Picture1, Asset::TreeNeedleFascicle},
    Choice{N::Option2, u"Yapraklar pulsu", u"2", N::Picture2, Asset::TreeScaleLeaves},
};
constexpr std::array f1a123Choices{
    Choice{N::Option1, u"Tek", u"1", N::Picture1, Asset::TreeSingleNeedles},
    Choice{N::Option2, u"İki veya daha fazla", u"2", N::Picture2, Asset::TreeNeedleBundles},
    Choice{N::Option3, u"Demet şeklinde", u"3", N::Picture3, Asset::TreeNeedleTufts},
};
constexpr std::array f1a1Choices{
    Choice{N::Option1, u"Yapraklar irice", u"1", N::Picture1, Asset::TreeFlatNeedles},
    Choice{N::Option2, u"Yapraklar ince", u"2", N::Picture2, Asset::TreeSingleNeedles},
};
// Both choices still name a picture slot though they have no picture, so filledControls lists
// these slots with Asset::None.
constexpr std::array f1a12Choices{
    Choice{N::Option1, u"Yaprakların ucu küt", u"1", N::Picture1, Asset::None},
    Choice{N::Option2, u"Yaprakların ucu sivri", u"2", N::Picture2, Asset::None},
};

constexpr std::array f1a11Lines1{
    CardText{N::Label1, u"Tomurcuklar reçineli,"},
    CardText{N::Label3, u"Genç sürgünler çıplak"},
};
constexpr std::array f1a11Lines2{
    CardText{N::Label4, u"Tomurcuklar reçinesiz,"},
    CardText{N::Label5, u"Genç sürgünler siyah ve tüylü"},
};
constexpr std::array f1a11Lines3{
    CardText{N::Label7, u"Tomurcuklar az reçineli,"},
    CardText{N::Label8, u"sürgün ucunda 5-7 tomurcuk var"},
};
constexpr std::array f1a11Cards{
    Card{N::Picture1, Asset::None, f1a11Lines1,
         {N::Label10, u"Uludağ Göknarı"},
         {N::link1, u"Abies nordmanniana ssp.bornmülleriana"}},
    Card{N::Picture2, Asset::None, f1a11Lines2,
         {N::Label11, u"Doğu karadeniz Göknarı"},
         {N::link2, u"Abies nordmanniana ssp.nordmanniana"}},
    Card{N::Picture3, Asset::None, f1a11Lines3,
         {N::Label12, u"Kazdağı Göknarı"},
         {N::link3, u"Abies nordmanniana ssp.equi-trojani"}},
};

// The first card's lines take Label1 here, so this step's note goes to Label14 instead. A control
// name must not serve twice within a step, or filledControls would list it with two texts.
constexpr std::array f1a121Lines1{
    CardText{N::Label1, u"Yapraklar koyu yeşil,"},
    CardText{N::Label3, u"Tomurcuklar reçinesiz,"},
    CardText{N::Label6, u"Genç sürgünler sık tüylü"},
};
constexpr std::array f1a121Lines2{
    CardText{N::Label4, u"İğne yapraklar sert,"},
    CardText{N::Label5, u"Tomurcuk reçineli,"},
    CardText{N::Label9, u"Kırıldığında kötü bir koku verir"},
};
constexpr std::array f1a121Lines3{
    CardText{N::Label7, u"İğne yaprakların rengi"},
    CardText{N::Label8, u"mavimsi yeşil"},
    CardText{N::Label13, u""},
};
constexpr std::array f1a121Cards{
    Card{N::Picture1, Asset::None, f1a121Lines1,
         {N::Label10, u"Doğu Ladini"}, {N::link1, u"Picea orientalis (L.) Link."}},
    Card{N::Picture2, Asset::None, f1a121Lines2,
         {N::Label11, u"Ak Ladin"}, {N::link2, u"Picea glauca"}},
    Card{N::Picture3, Asset::TreeBlueSprucePhoto, f1a121Lines3,
         {N::Label12, u"Mavi Ladin"}, {N::link3, u"Picea pungens"}},
};

constexpr std::array f1a122Lines2{
    CardText{N::Label4, u"İğne yapraklar 2cm uzunluğunda, kozalak pulları tam kenarlı, "
                        u"tomurcuklar reçinesiz"},
};
// The only card uses the middle set of controls (Picture2, Label4, Label11, link2), not the first.
constexpr std::array f1a122Cards{
    Card{N::Picture2, Asset::None, f1a122Lines2,
         {N::Label11, u"Avrupa Ladini"}, {N::link2, u"Picea abies"}},
};

// Its control name is empty, which is what filledControls tests to leave the note out.
constexpr CardText noNote{};
constexpr QStringView lookAlike = u"Not : Genel görünüş olarak benzerini seçiniz.";

constexpr std::array steps{
    Step{StepId::f1, {N::Label1, lookAlike}, f1Choices, {}},
    Step{StepId::f1ab, {N::Label1, lookAlike}, f1abChoices, {}},
    Step{StepId::f1a123, {N::Label1, u"Not : İğne yaprak sayısını kontrol ediniz."}, f1a123Choices, {}},
    Step{StepId::f1a1, {N::Label1, u"Not : İğne yaprakların kalınlıklarına dikkat ediniz."}, f1a1Choices, {}},
    Step{StepId::f1a12, {N::Label1, u"Not : İğne yaprakların uçlarına dikkat ediniz."}, f1a12Choices, {}},
    Step{StepId::f1a11, noNote, {}, f1a11Cards},
    Step{StepId::f1a121, {N::Label14, u"Not : Tomurcuklara, genç sürgünlere ve renklerine dikkat ediniz."},
         {}, f1a121Cards},
    Step{StepId::f1a122, noNote, {}, f1a122Cards},
};
// stepContent indexes this table without a search, so a row out of place would give a step the
// content of another; the build stops instead.
static_assert(coversEveryStepInOrder(steps, &Step::id));

} // namespace

std::span<const Step> allSteps()
{
    return steps;
}

// The step must be one of the table's own, as the index is not checked. The reference is to a
// constant row and stays valid as long as the program runs.
const Step &stepContent(StepId step)
{
    return steps[indexOf(step)];
}

// The order is the note, then each choice, then each card. For f1a123 that is 1 + 3 × 2 = 7
// entries; for f1a122, which has no note, it is 4: picture slot, one line and two names.
std::vector<FilledControl> filledControls(const Step &step)
{
    std::vector<FilledControl> filled;
    if (!step.note.control.isEmpty())
        filled.push_back({step.note.control, step.note.text});
    for (const Choice &c : step.choices) {
        filled.push_back({c.optionButton, c.caption, c.tag});
        filled.push_back({c.pictureSlot, {}, {}, c.picture});
    }
    for (const Card &card : step.cards) {
        filled.push_back({card.pictureSlot, {}, {}, card.picture});
        for (const CardText &line : card.lines)
            filled.push_back({line.control, line.text});
        filled.push_back({card.commonName.control, card.commonName.text});
        // The link controls get the scientific name as their text; no link address is given here.
        filled.push_back({card.scientificName.control, card.scientificName.text});
    }
    return filled;
}

QString windowTitle(const Step &step)
{
    return u"ORVELA - "_s + QString::fromUtf8(Config::siteText) + u" - "_s
           + stepName(step.id).toString();
}

QString creditText()
{
    return u"Hazırlayan: Zerkavo - Tüm hakları saklıdır."_s;
}

// The text ends in a blank, so it is for display and is not the bare address.
QString emailLabelText()
{
    return QString::fromUtf8(Config::contactEmail) + u' ';
}

} // namespace Orvela
