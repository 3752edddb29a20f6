#include "key/pictureassets.h"

#include <array>

namespace Orvela {
namespace {

using A = Asset;

constexpr std::array<PictureAsset, 14> pictures{{
    {A::WindowIcon, u"window_icon.ico", {}},
    {A::LogoPicture, u"logo_picture.gif", {}},
    {A::OfflineBanner, u"offline_banner.gif", {}},
    {A::ButtonIleri, u"button_ileri.gif", {}},
    {A::ButtonGeri, u"button_geri.gif", {}},
    {A::ButtonKapat, u"button_kapat.gif", {}},
    {A::TreeNeedleBundles, u"tree_needle_bundles.gif", u"Demet halinde iğne yapraklar"},
    {A::TreeBroadLeaf, u"tree_broad_leaf.gif", u"Kenarı ince dişli geniş yaprak"},
    {A::TreeNeedleFascicle, u"tree_needle_fascicle.gif", u"Bir kından çıkan üç uzun iğne yaprak"},
    {A::TreeScaleLeaves, u"tree_scale_leaves.gif", u"Pul yapraklı dal"},
    {A::TreeSingleNeedles, u"tree_single_needles.gif",
     u"Tek tek dizilmiş kısa iğne yapraklı sürgün"},
    {A::TreeNeedleTufts, u"tree_needle_tufts.gif", u"Küme halinde yumuşak iğne yapraklı dal"},
    {A::TreeFlatNeedles, u"tree_flat_needles.gif", u"İki sıra yassı iğne yapraklı dal"},
    {A::TreeBlueSprucePhoto, u"tree_blue_spruce_photo.jpg",
     u"Gümüşi mavi iğne yapraklı ladin dalı fotoğrafı"},
}};

// The table follows the enum, so an asset finds its row by its value.
consteval bool inEnumOrder()
{
    for (size_t i = 0; i < pictures.size(); ++i)
        if (int(pictures[i].asset) != int(i) + 1)
            return false;
    return true;
}
static_assert(inEnumOrder(), "pictures must be listed in the order of Asset");

} // namespace

std::span<const PictureAsset> pictureAssets()
{
    return pictures;
}

const PictureAsset *findPicture(Asset asset)
{
    const int index = int(asset) - 1;
    return index >= 0 && index < int(pictures.size()) ? &pictures[index] : nullptr;
}

} // namespace Orvela
