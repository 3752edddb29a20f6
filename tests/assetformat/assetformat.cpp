/*
 * Reads the headers of GIF, JPEG and ICO files from memory and compares them with what a caller
 * expects. Each reader fills an info structure and, on the first problem, sets its error and
 * returns what it has so far. The matching check function passes that error on before looking at
 * any field, then returns the first mismatch as text, or an empty string when everything fits.
 * Pixel data is not decoded. The small integer readers do no bounds checks of their own, so has()
 * must cover a range before it is read.
 */
#include "assetformat.h"

using namespace Qt::StringLiterals;

namespace assetformat {

namespace {

int u8(const QByteArray &b, qsizetype at)
{
    // Plain char may be signed, in which case 0xFF would come out as -1.
    return static_cast<unsigned char>(b.at(at));
}

int le16(const QByteArray &b, qsizetype at)
{
    return u8(b, at) | (u8(b, at + 1) << 8);
}

int be16(const QByteArray &b, qsizetype at)
{
    return (u8(b, at) << 8) | u8(b, at + 1);
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    // The high half is widened to unsigned before the shift, since a value of 0x8000 or more
    // shifted by 16 would not fit an int.
    return quint32(le16(b, at)) | (quint32(le16(b, at + 2)) << 16);
}

bool has(const QByteArray &b, qsizetype at, qsizetype n)
{
    // A range of zero bytes that starts right at the end of the data is accepted.
    return at >= 0 && n >= 0 && at + n <= b.size();
}

// Skips a chain of GIF data sub-blocks; returns the offset after the terminator or -1.
qsizetype skipSubBlocks(const QByteArray &b, qsizetype pos)
{
    // Each block is a length byte and that many bytes, and a length of 0 ends the chain. With 04,
    // four bytes and 00 starting at 10, the result is 16. A length that runs past the end is
    // noticed on the next turn of the loop and gives -1.
    while (has(b, pos, 1)) {
        const int len = u8(b, pos);
        pos += 1 + len;
        if (len == 0)
            return pos;
    }
    return -1;
}

} // namespace

GifInfo readGif(const QByteArray &b)
{
    GifInfo g;
    // The 13 bytes are the signature of 6 and the screen descriptor of 7.
    if (!has(b, 0, 13)) {
        g.error = u"shorter than a GIF header"_s;
        return g;
    }
    g.signature = b.left(6);
    if (!g.signature.startsWith("GIF")) {
        g.error = u"no GIF signature"_s;
        return g;
    }
    g.width = le16(b, 6);
    g.height = le16(b, 8);
    const int packed = u8(b, 10);
    qsizetype pos = 13;
    if (packed & 0x80) {
        // The low three bits give the table size as a power of two: 3 stands for 16 entries, which
        // take 48 bytes, so the first block then starts at 61.
        g.globalColours = 2 << (packed & 7);
        g.globalTableOffset = pos;
        pos += 3 * g.globalColours;
        if (!has(b, 0, pos)) {
            g.error = u"global colour table cut short"_s;
            return g;
        }
    }
    // Walks the blocks up to the first image descriptor and stops there, so later frames are not
    // looked at. The end-of-file block, if it comes before an image, is reported as unexpected.
    while (has(b, pos, 1)) {
        const int tag = u8(b, pos);
        if (tag == 0x21) {
            if (!has(b, pos, 2)) {
                break;
            }
            const int label = u8(b, pos + 1);
            if (label == 0xF9 && g.controlOffset < 0) {
                // The eight bytes are tag, label, size 4, flags, two of delay, the transparent
                // index and the terminator. The index means something only when bit 0 of the flags
                // is set.
                if (!has(b, pos, 8) || u8(b, pos + 2) != 4) {
                    g.error = u"malformed graphic control extension"_s;
                    return g;
                }
                g.controlOffset = pos;
                g.transparent = u8(b, pos + 3) & 1;
                g.transparentIndex = g.transparent ? u8(b, pos + 6) : -1;
            }
            // Starting after tag and label works for every extension, including the control one
            // just read: its size byte is simply the length of its first sub-block.
            pos = skipSubBlocks(b, pos + 2);
            if (pos < 0)
                break;
        } else if (tag == 0x2C) {
            if (!has(b, pos, 10))
                break;
            g.descriptorOffset = pos;
            g.imageWidth = le16(b, pos + 5);
            g.imageHeight = le16(b, pos + 7);
            g.interlaced = u8(b, pos + 9) & 0x40;
            return g;
        } else {
            g.error = u"unexpected block 0x%1 at %2"_s.arg(tag, 2, 16, QChar(u'0')).arg(pos);
            return g;
        }
    }
    g.error = u"no image descriptor"_s;
    return g;
}

JpegInfo readJpeg(const QByteArray &b)
{
    JpegInfo j;
    j.soi = has(b, 0, 2) && u8(b, 0) == 0xFF && u8(b, 1) == 0xD8;
    if (!j.soi) {
        j.error = u"no start-of-image marker"_s;
        return j;
    }
    qsizetype pos = 2;
    bool first = true;
    while (has(b, pos, 4)) {
        if (u8(b, pos) != 0xFF) {
            j.error = u"marker expected at %1"_s.arg(pos);
            return j;
        }
        const int marker = u8(b, pos + 1);
        const int length = be16(b, pos + 2);
        // The length counts its own two bytes but not the marker, so 2 is the least possible and
        // the next marker is at pos + 2 + length. A segment of length 16 at 2 is followed by one
        // at 20.
        if (length < 2 || !has(b, pos + 2, length)) {
            j.error = u"segment cut short at %1"_s.arg(pos);
            return j;
        }
        if (first) {
            // Only the segment directly after the start marker counts as the JFIF header. The
            // length of 5 is given explicitly so that the closing zero byte is compared too.
            j.jfif = marker == 0xE0 && length >= 7 && b.mid(pos + 4, 5) == QByteArray("JFIF\0", 5);
            first = false;
        }
        // 0xC4, 0xC8 and 0xCC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                && marker != 0xCC;
        if (frame) {
            // Length, precision, height, width and component count take 8 bytes together. The
            // height is stored before the width.
            if (length < 8) {
                j.error = u"frame header too short"_s;
                return j;
            }
            j.frameMarker = marker;
            j.frameOffset = pos;
            j.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            j.precision = u8(b, pos + 4);
            j.height = be16(b, pos + 5);
            j.width = be16(b, pos + 7);
            j.components = u8(b, pos + 9);
            return j;
        }
        // At a scan or the end of the image there is no frame header left to find, and the
        // compressed data after a scan header is not made of segments.
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        pos += 2 + length;
    }
    j.error = u"no frame header"_s;
    return j;
}

IcoInfo readIco(const QByteArray &b)
{
    IcoInfo ico;
    if (!has(b, 0, 6) || le16(b, 0) != 0) {
        ico.error = u"no icon directory"_s;
        return ico;
    }
    ico.type = le16(b, 2);
    const int count = le16(b, 4);
    for (int i = 0; i < count; ++i) {
        // The directory header is 6 bytes and each entry 16, so the second entry starts at 22.
        const qsizetype e = 6 + 16 * qsizetype(i);
        if (!has(b, e, 16)) {
            ico.error = u"directory cut short"_s;
            return ico;
        }
        IcoImage img;
        img.entryOffset = e;
        img.entryWidth = u8(b, e);
        img.entryHeight = u8(b, e + 1);
        img.entryColours = u8(b, e + 2);
        img.entryBitCount = le16(b, e + 6);
        img.dibSize = le32(b, e + 8);
        img.dibOffset = le32(b, e + 12);
        // The fields below are read from the 40-byte header at this offset, so both the range and
        // the minimum size have to be checked first.
        if (!has(b, img.dibOffset, img.dibSize) || img.dibSize < 40) {
            ico.error = u"image %1 outside the file"_s.arg(i);
            return ico;
        }
        const qsizetype d = img.dibOffset;
        img.headerSize = int(le32(b, d));
        // Width and height are signed in the header. A negative height stays negative here and
        // leaves hasAndMask false.
        img.dibWidth = int(qint32(le32(b, d + 4)));
        img.dibHeight = int(qint32(le32(b, d + 8)));
        img.bitCount = le16(b, d + 14);
        img.compression = int(le32(b, d + 16));
        if (img.headerSize != 40) {
            ico.error = u"image %1 is not a plain DIB"_s.arg(i);
            return ico;
        }
        qsizetype colours = 0;
        if (img.bitCount <= 8) {
            colours = le32(b, d + 32);
            // A count of 0 stands for the full palette of the bit depth, which is 16 entries at 4
            // bits. Images above 8 bits are taken to have no palette.
            if (colours == 0)
                colours = qsizetype(1) << img.bitCount;
        }
        const qsizetype palAt = d + img.headerSize;
        if (!has(b, palAt, 4 * colours) || palAt + 4 * colours > d + img.dibSize) {
            ico.error = u"image %1 palette cut short"_s.arg(i);
            return ico;
        }
        for (qsizetype k = 0; k < colours; ++k) {
            const qsizetype q = palAt + 4 * k;   // blue, green, red, reserved
            // Stored as 0xRRGGBB, the form standardPalette16() uses: the bytes 00 00 80 00 become
            // 0x800000.
            img.palette.append((quint32(u8(b, q + 2)) << 16) | (quint32(u8(b, q + 1)) << 8)
                               | quint32(u8(b, q)));
        }
        const qsizetype w = img.dibWidth;
        // The stored height covers the colour rows and the mask rows together, so the picture has
        // half of it.
        const qsizetype h = img.dibHeight / 2;
        // Rows are padded to whole groups of 4 bytes. At 32 x 32 and 4 bits a colour row takes 16
        // bytes and a mask row 4, so 512 and 128 bytes follow the 40 of the header and the 64 of
        // the palette: 744 in all. Extra bytes after that are allowed.
        const qsizetype xorBytes = ((w * img.bitCount + 31) / 32) * 4 * h;
        const qsizetype andBytes = ((w + 31) / 32) * 4 * h;
        img.hasAndMask = w > 0 && h > 0
                && img.headerSize + 4 * colours + xorBytes + andBytes <= img.dibSize;
        ico.images.append(img);
    }
    return ico;
}

const QList<quint32> &standardPalette16()
{
    // The order matters, since checkIcon() compares palettes entry by entry.
    static const QList<quint32> palette = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return palette;
}

QString checkGif(const GifInfo &g, int width, int height, int colours, bool transparent,
                 bool interlaced)
{
    if (!g.error.isEmpty())
        return g.error;
    if (g.signature != "GIF89a")
        return u"signature %1, not GIF89a"_s.arg(QString::fromLatin1(g.signature));
    if (g.width != width || g.height != height)
        return u"screen %1 x %2, not %3 x %4"_s.arg(g.width).arg(g.height).arg(width).arg(height);
    if (g.imageWidth != width || g.imageHeight != height)
        return u"image %1 x %2, not %3 x %4"_s.arg(g.imageWidth).arg(g.imageHeight).arg(width).arg(height);
    // This compares the size of the table, which is a power of two, and not the number of colours
    // the image uses.
    if (g.globalColours != colours)
        return u"global palette of %1 entries, not %2"_s.arg(g.globalColours).arg(colours);
    if (g.transparent != transparent)
        return transparent ? u"no transparent entry"_s
                           : u"has a transparent entry"_s;
    if (transparent && (g.transparentIndex < 0 || g.transparentIndex >= g.globalColours))
        return u"transparent index %1 outside the palette"_s.arg(g.transparentIndex);
    if (g.interlaced != interlaced)
        return interlaced ? u"not interlaced"_s : u"interlaced"_s;
    return {};
}

QString checkJpeg(const JpegInfo &j, int width, int height)
{
    if (!j.error.isEmpty())
        return j.error;
    if (!j.jfif)
        return u"no JFIF header"_s;
    if (j.progressive)
        return u"progressive"_s;
    // Progressive files have been reported above, so this catches the remaining kinds of frame,
    // such as 0xC1.
    if (j.frameMarker != 0xC0)
        return u"frame marker 0x%1, not baseline"_s.arg(j.frameMarker, 2, 16, QChar(u'0'));
    if (j.components != 3 || j.precision != 8)
        return u"%1 components of %2 bits, not 24-bit colour"_s.arg(j.components).arg(j.precision);
    if (j.width != width || j.height != height)
        return u"%1 x %2, not %3 x %4"_s.arg(j.width).arg(j.height).arg(width).arg(height);
    return {};
}

QString checkIcon(const IcoInfo &ico)
{
    if (!ico.error.isEmpty())
        return ico.error;
    if (ico.type != 1)
        return u"resource type %1, not an icon"_s.arg(ico.type);
    if (ico.images.size() != 2)
        return u"%1 images, not 2"_s.arg(ico.images.size());
    // The order is part of the check: the 32-pixel image must come first.
    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const IcoImage &img = ico.images.at(i);
        const int s = sizes[i];
        // The directory entry gives the height of the picture alone, the DIB header twice that for
        // picture and mask.
        if (img.entryWidth != s || img.entryHeight != s || img.dibWidth != s || img.dibHeight != 2 * s)
            return u"image %1 is %2 x %3, not %4 x %4"_s.arg(i).arg(img.dibWidth).arg(img.dibHeight / 2).arg(s);
        if (img.bitCount != 4 || img.entryBitCount != 4 || img.entryColours != 16)
            return u"image %1 has %2 bits per pixel, not 4"_s.arg(i).arg(img.bitCount);
        if (img.compression != 0)
            return u"image %1 is compressed"_s.arg(i);
        if (img.palette != standardPalette16())
            return u"image %1 does not use the standard 16-colour palette"_s.arg(i);
        if (!img.hasAndMask)
            return u"image %1 has no transparency mask"_s.arg(i);
    }
    return {};
}

} // namespace assetformat
