#pragma once

#include <QStringView>

#include <cstddef>
#include <span>

namespace Orvela {

// The stored pictures, addressed by name.
enum class Asset {
    None,
    WindowIcon,
    LogoPicture,
    OfflineBanner,
    ButtonIleri,
    ButtonGeri,
    ButtonKapat,
    TreeNeedleBundles,
    TreeBroadLeaf,
    TreeNeedleFascicle,
    TreeScaleLeaves,
    TreeSingleNeedles,
    TreeNeedleTufts,
    TreeFlatNeedles,
    TreeBlueSprucePhoto,
};

// The stored pictures, every Asset but None; their files are listed in
// src/CMakeLists.txt.
inline constexpr std::size_t pictureCount = std::size_t(Asset::TreeBlueSprucePhoto);

// One stored picture: the file it is stored in (its asset name with the
// extension of its format) and, for the pictures of leaves and twigs, what
// a screen reader says it shows.
struct PictureAsset {
    Asset asset;
    QStringView file;
    QStringView description;
};

// One row per stored picture, in the order of the enum.
std::span<const PictureAsset> pictureAssets();
// nullptr for Asset::None.
const PictureAsset *findPicture(Asset asset);

// What a screen reader says of a picture slot that shows none.
inline constexpr QStringView noPictureDescription = u"Resim yok";

} // namespace Orvela
