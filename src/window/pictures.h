#pragma once

#include "key/pictureassets.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <stdexcept>

namespace Orvela {

// File name of an asset: its name with the extension of its format.
QString assetFileName(Asset asset);

// A picture that cannot be read is the program's own failure.
class PictureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The stored pictures, decoded once and shared read-only by every window.
// They are built into the program; another root serves tests.
class PictureLibrary
{
public:
    explicit PictureLibrary(QString root = QStringLiteral(":/assets"));

    // Throws PictureError when the asset is missing or cannot be decoded.
    QPixmap picture(Asset asset) const;
    QIcon windowIcon() const;

private:
    QString m_root;
    mutable QHash<Asset, QPixmap> m_pictures;
    mutable QIcon m_icon;
};

} // namespace Orvela
