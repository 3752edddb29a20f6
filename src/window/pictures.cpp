#include "window/pictures.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

namespace Orvela {

QString assetFileName(Asset asset)
{
    switch (asset) {
    case Asset::None: return {};
    case Asset::WindowIcon: return u"window_icon.ico"_s;
    case Asset::LogoPicture: return u"logo_picture.gif"_s;
    case Asset::OfflineBanner: return u"offline_banner.gif"_s;
    case Asset::ButtonIleri: return u"button_ileri.gif"_s;
    case Asset::ButtonGeri: return u"button_geri.gif"_s;
    case Asset::ButtonKapat: return u"button_kapat.gif"_s;
    case Asset::TreeNeedleBundles: return u"tree_needle_bundles.gif"_s;
    case Asset::TreeBroadLeaf: return u"tree_broad_leaf.gif"_s;
    case Asset::TreeNeedleFascicle: return u"tree_needle_fascicle.gif"_s;
    case Asset::TreeScaleLeaves: return u"tree_scale_leaves.gif"_s;
    case Asset::TreeSingleNeedles: return u"tree_single_needles.gif"_s;
    case Asset::TreeNeedleTufts: return u"tree_needle_tufts.gif"_s;
    case Asset::TreeFlatNeedles: return u"tree_flat_needles.gif"_s;
    case Asset::TreeBlueSprucePhoto: return u"tree_blue_spruce_photo.jpg"_s;
    }
    return {};
}

PictureLibrary::PictureLibrary(QString root)
    : m_root(std::move(root))
{
}

QPixmap PictureLibrary::picture(Asset asset) const
{
    if (asset == Asset::None)
        return {};
    if (const auto it = m_pictures.constFind(asset); it != m_pictures.cend())
        return *it;
    const QString path = m_root + u'/' + assetFileName(asset);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureError("cannot read picture " + path.toStdString() + ": "
                           + reader.errorString().toStdString());
    const QPixmap pixmap = QPixmap::fromImage(image);
    m_pictures.insert(asset, pixmap);
    return pixmap;
}

QIcon PictureLibrary::windowIcon() const
{
    if (!m_icon.isNull())
        return m_icon;
    // Both images of the icon file: 16 x 16 for title bars, 32 x 32 elsewhere.
    const QString path = m_root + u'/' + assetFileName(Asset::WindowIcon);
    QImageReader reader(path);
    QIcon icon;
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (!reader.jumpToImage(i) && i > 0)
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull())
        throw PictureError("cannot read icon " + path.toStdString() + ": "
                           + reader.errorString().toStdString());
    m_icon = icon;
    return m_icon;
}

} // namespace Orvela
