// Byte-level reader for the picture files the program carries: GIF, JPEG and
// ICO headers, read straight from the bytes (no image decoder involved), and
// the format each asset must have.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace assetformat {

struct GifInfo {
    QString error;                 // empty when the headers parsed
    QByteArray signature;          // "GIF87a" or "GIF89a"
    int width = 0;                 // logical screen
    int height = 0;
    int globalColours = 0;         // entries of the global colour table, 0 if none
    qsizetype globalTableOffset = -1;
    bool transparent = false;      // transparency flag of the graphic control extension
    int transparentIndex = -1;
    qsizetype controlOffset = -1;  // start of the graphic control extension (0x21 0xF9)
    qsizetype descriptorOffset = -1; // start of the first image descriptor (0x2C)
    int imageWidth = 0;
    int imageHeight = 0;
    bool interlaced = false;
};

struct JpegInfo {
    QString error;
    bool soi = false;
    bool jfif = false;             // first segment is APP0 "JFIF\0"
    int frameMarker = 0;           // 0xC0 baseline, 0xC2 progressive, ...
    qsizetype frameOffset = -1;    // offset of the 0xFF of the frame marker
    bool progressive = false;
    int precision = 0;
    int components = 0;
    int width = 0;
    int height = 0;
};

struct IcoImage {
    int entryWidth = 0;            // from the directory entry (0 means 256)
    int entryHeight = 0;
    int entryColours = 0;
    int entryBitCount = 0;
    qsizetype entryOffset = -1;    // offset of the 16-byte directory entry
    qsizetype dibOffset = -1;
    qsizetype dibSize = 0;
    int headerSize = 0;
    int dibWidth = 0;
    int dibHeight = 0;             // twice the icon height: colour bitmap + mask
    int bitCount = 0;
    int compression = -1;
    QList<quint32> palette;        // 0xRRGGBB
    bool hasAndMask = false;       // the DIB is long enough to hold the 1-bit mask
};

struct IcoInfo {
    QString error;
    int type = 0;
    QList<IcoImage> images;
};

GifInfo readGif(const QByteArray &bytes);
JpegInfo readJpeg(const QByteArray &bytes);
IcoInfo readIco(const QByteArray &bytes);

// The standard 16-colour palette of 4-bit Windows icons, in index order.
const QList<quint32> &standardPalette16();

// Each returns an empty string when the file meets its format, otherwise the
// first rule it breaks.
QString checkGif(const GifInfo &gif, int width, int height, int colours, bool transparent,
                 bool interlaced);
QString checkJpeg(const JpegInfo &jpeg, int width, int height);
QString checkIcon(const IcoInfo &ico);

} // namespace assetformat
