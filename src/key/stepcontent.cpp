#include "key/stepcontent.h"

#include "orvela_config.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Orvela {
namespace {

constexpr std::array f1Choices{
    Choice{u"Option1", u"İğne yaprak", u"1", u"Picture1", Asset::TreeNeedleBundles},
    Choice{u"Option2", u"Geniş yaprak", u"2", u"Picture2", Asset::TreeBroadLeaf},
};
constexpr std::array f1abChoices{
    Choice{u"Option1", u"Yapraklar iğnemsi", u"1", u"Picture1", Asset::TreeNeedleFascicle},
    Choice{u"Option2", u"Yapraklar pulsu", u"2", u"Picture2", Asset::TreeScaleLeaves},
};
constexpr std::array f1a123Choices{
    Choice{u"Option1", u"Tek", u"1", u"Picture1", Asset::TreeSingleNeedles},
    Choice{u"Option2", u"İki veya daha fazla", u"2", u"Picture2", Asset::TreeNeedleBundles},
    Choice{u"Option3", u"Demet şeklinde", u"3", u"Picture3", Asset::TreeNeedleTufts},
};
constexpr std::array f1a1Choices{
    Choice{u"Option1", u"Yapraklar irice", u"1", u"Picture1", Asset::TreeFlatNeedles},
    Choice{u"Option2", u"Yapraklar ince", u"2", u"Picture2", Asset::TreeSingleNeedles},
};
constexpr std::array f1a12Choices{
    Choice{u"Option1", u"Yaprakların ucu küt", u"1", u"Picture1", Asset::None},
    Choice{u"Option2", u"Yaprakların ucu sivri", u"2", u"Picture2", Asset::None},
};

constexpr std::array f1a11Lines1{
    CardText{u"Label1", u"Tomurcuklar reçineli,"},
    CardText{u"Label3", u"Genç sürgünler çıplak"},
};
constexpr std::array f1a11Lines2{
    CardText{u"Label4", u"Tomurcuklar reçinesiz,"},
    CardText{u"Label5", u"Genç sürgünler siyah ve tüylü"},
};
constexpr std::array f1a11Lines3{
    CardText{u"Label7", u"Tomurcuklar az reçineli,"},
    CardText{u"Label8", u"sürgün ucunda 5-7 tomurcuk var"},
};
constexpr std::array f1a11Cards{
    Card{u"Picture1", Asset::None, f1a11Lines1,
         {u"Label10", u"Uludağ Göknarı"},
         {u"link1", u"Abies nordmanniana ssp.bornmülleriana"}},
    Card{u"Picture2", Asset::None, f1a11Lines2,
         {u"Label11", u"Doğu karadeniz Göknarı"},
         {u"link2", u"Abies nordmanniana ssp.nordmanniana"}},
    Card{u"Picture3", Asset::None, f1a11Lines3,
         {u"Label12", u"Kazdağı Göknarı"},
         {u"link3", u"Abies nordmanniana ssp.equi-trojani"}},
};

constexpr std::array f1a121Lines1{
    CardText{u"Label1", u"Yapraklar koyu yeşil,"},
    CardText{u"Label3", u"Tomurcuklar reçinesiz,"},
    CardText{u"Label6", u"Genç sürgünler sık tüylü"},
};
constexpr std::array f1a121Lines2{
    CardText{u"Label4", u"İğne yapraklar sert,"},
    CardText{u"Label5", u"Tomurcuk reçineli,"},
    CardText{u"Label9", u"Kırıldığında kötü bir koku verir"},
};
constexpr std::array f1a121Lines3{
    CardText{u"Label7", u"İğne yaprakların rengi"},
    CardText{u"Label8", u"mavimsi yeşil"},
    CardText{u"Label13", u""},
};
constexpr std::array f1a121Cards{
    Card{u"Picture1", Asset::None, f1a121Lines1,
         {u"Label10", u"Doğu Ladini"}, {u"link1", u"Picea orientalis (L.) Link."}},
    Card{u"Picture2", Asset::None, f1a121Lines2,
         {u"Label11", u"Ak Ladin"}, {u"link2", u"Picea glauca"}},
    Card{u"Picture3", Asset::TreeBlueSprucePhoto, f1a121Lines3,
         {u"Label12", u"Mavi Ladin"}, {u"link3", u"Picea pungens"}},
};

constexpr std::array f1a122Lines2{
    CardText{u"Label4", u"İğne yapraklar 2cm uzunluğunda, kozalak pulları tam kenarlı, "
                        u"tomurcuklar reçinesiz"},
};
constexpr std::array f1a122Cards{
    Card{u"Picture2", Asset::None, f1a122Lines2,
         {u"Label11", u"Avrupa Ladini"}, {u"link2", u"Picea abies"}},
};

constexpr CardText noNote{};
constexpr QStringView lookAlike = u"Not : Genel görünüş olarak benzerini seçiniz.";

constexpr std::array steps{
    Step{StepId::f1, {u"Label1", lookAlike}, f1Choices, {}},
    Step{StepId::f1ab, {u"Label1", lookAlike}, f1abChoices, {}},
    Step{StepId::f1a123, {u"Label1", u"Not : İğne yaprak sayısını kontrol ediniz."}, f1a123Choices, {}},
    Step{StepId::f1a1, {u"Label1", u"Not : İğne yaprakların kalınlıklarına dikkat ediniz."}, f1a1Choices, {}},
    Step{StepId::f1a12, {u"Label1", u"Not : İğne yaprakların uçlarına dikkat ediniz."}, f1a12Choices, {}},
    Step{StepId::f1a11, noNote, {}, f1a11Cards},
    Step{StepId::f1a121, {u"Label14", u"Not : Tomurcuklara, genç sürgünlere ve renklerine dikkat ediniz."},
         {}, f1a121Cards},
    Step{StepId::f1a122, noNote, {}, f1a122Cards},
};
static_assert(coversEveryStepInOrder(steps, &Step::id));

} // namespace

std::span<const Step> allSteps()
{
    return steps;
}

const Step &stepContent(StepId step)
{
    return steps[indexOf(step)];
}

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

QString emailLabelText()
{
    return QString::fromUtf8(Config::contactEmail) + u' ';
}

} // namespace Orvela
