/*
 * Reads pictures and the window icon from files under one root and keeps each after its first
 * successful read. A failed read throws before anything is stored, so the next call tries the file
 * again.
 */
#include "window/pictures.h"

#include <QImageReader>

namespace Orvela {

QString assetFileName(Asset asset)
{
    const PictureAsset *row = findPicture(asset);
    return row ? row->file.toString() : QString();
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
    // imageCount() may be 0 when the format cannot tell, so one read is tried in any case.
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        // A failed jump to image 0 is let pass, since the reader already stands at its first
        // image; a later one ends the loop with the images found so far.
        if (!reader.jumpToImage(i) && i > 0)
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    // Fails only when no image was read; one readable size is enough.
    if (icon.isNull())
        throw PictureError("cannot read icon " + path.toStdString() + ": "
                           + reader.errorString().toStdString());
    m_icon = icon;
    return m_icon;
}

} // namespace Orvela
