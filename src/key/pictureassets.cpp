#include "key/pictureassets.h"

#include "key/tablecheck.h"
#include "orvela_pictures.h"

#include <array>

namespace Orvela {
namespace {

using A = Asset;

struct Description {
    Asset asset;
    QStringView text;
};

// What each picture shows, one row per stored picture in the order of
// Asset; the frames and buttons show nothing a screen reader reads.
constexpr std::array<Description, pictureCount> descriptions{{
    {A::WindowIcon, {}},
    {A::LogoPicture, {}},
    {A::OfflineBanner, {}},
    {A::ButtonIleri, {}},
    {A::ButtonGeri, {}},
    {A::ButtonKapat, {}},
    {A::TreeNeedleBundles, u"Demet halinde iğne yapraklar"},
    {A::TreeBroadLeaf, u"Kenarı ince dişli geniş yaprak"},
    {A::TreeNeedleFascicle, u"Bir kından çıkan üç uzun iğne yaprak"},
    {A::TreeScaleLeaves, u"Pul yapraklı dal"},
    {A::TreeSingleNeedles, u"Tek tek dizilmiş kısa iğne yapraklı sürgün"},
    {A::TreeNeedleTufts, u"Küme halinde yumuşak iğne yapraklı dal"},
    {A::TreeFlatNeedles, u"İki sıra yassı iğne yapraklı dal"},
    {A::TreeBlueSprucePhoto, u"Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"},
}};
static_assert(coversEveryValueInOrder(descriptions, &Description::asset, pictureCount, 1),
              "one description for every stored picture, in the order of Asset");

// The files come from the picture list of src/CMakeLists.txt, which builds
// them into the resources.
using Generated::pictureFiles;
static_assert(coversEveryValueInOrder(pictureFiles, &Generated::PictureFile::asset, pictureCount, 1),
              "the picture list of src/CMakeLists.txt names every stored picture, "
              "in the order of Asset");

constexpr std::array<PictureAsset, pictureCount> pictures = [] {
    std::array<PictureAsset, pictureCount> rows{};
    for (std::size_t i = 0; i < pictureCount; ++i)
        rows[i] = {descriptions[i].asset, pictureFiles[i].file, descriptions[i].text};
    return rows;
}();

} // namespace

std::span<const PictureAsset> pictureAssets()
{
    return pictures;
}

const PictureAsset *findPicture(Asset asset)
{
    const std::size_t index = std::size_t(asset) - 1;
    return asset != Asset::None && index < pictures.size() ? &pictures[index] : nullptr;
}

} // namespace Orvela
