// Format checks on the picture files the program is built with: every file
// is read from the source tree and checked byte by byte; mutated copies of
// the same bytes must each be rejected for the rule they break.

#include "assetformat.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>

using namespace assetformat;

namespace {

enum class Kind { Gif, Jpeg, Icon };

struct Expected {
    const char *file;
    Kind kind;
    int width;
    int height;
    int colours;       // GIF palette entries
    bool transparent;
    bool interlaced;
};

const Expected kAssets[] = {
    {"window_icon.ico", Kind::Icon, 32, 32, 16, true, false},
    {"logo_picture.gif", Kind::Gif, 93, 60, 128, false, false},
    {"offline_banner.gif", Kind::Gif, 472, 64, 128, false, false},
    {"button_ileri.gif", Kind::Gif, 93, 19, 4, false, false},
    {"button_geri.gif", Kind::Gif, 93, 19, 4, false, false},
    {"button_kapat.gif", Kind::Gif, 93, 19, 4, false, false},
    {"tree_needle_bundles.gif", Kind::Gif, 167, 216, 256, true, true},
    {"tree_broad_leaf.gif", Kind::Gif, 144, 216, 256, true, true},
    {"tree_needle_fascicle.gif", Kind::Gif, 83, 216, 256, true, true},
    {"tree_scale_leaves.gif", Kind::Gif, 120, 216, 256, true, true},
    {"tree_single_needles.gif", Kind::Gif, 144, 216, 256, true, true},
    {"tree_needle_tufts.gif", Kind::Gif, 144, 216, 256, true, true},
    {"tree_flat_needles.gif", Kind::Gif, 130, 216, 256, true, true},
    {"tree_blue_spruce_photo.jpg", Kind::Jpeg, 250, 188, 0, false, false},
};

const Expected *expectedFor(const QString &file)
{
    for (const Expected &e : kAssets) {
        if (file == QLatin1String(e.file))
            return &e;
    }
    return nullptr;
}

QByteArray readAsset(const QString &file)
{
    QFile f(QStringLiteral(ORVELA_ASSETS_DIR) + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString problemOf(const Expected &e, const QByteArray &bytes)
{
    switch (e.kind) {
    case Kind::Gif:
        return checkGif(readGif(bytes), e.width, e.height, e.colours, e.transparent, e.interlaced);
    case Kind::Jpeg:
        return checkJpeg(readJpeg(bytes), e.width, e.height);
    case Kind::Icon:
        return checkIcon(readIco(bytes));
    }
    return QStringLiteral("unknown kind");
}

enum class Mutation {
    Gif87a,
    InterlaceCleared,
    PaletteHalved,
    PaletteDoubled,
    TransparencyFlagCleared,
    ControlExtensionRemoved,
    TransparencyAdded,
    Progressive,
    NoJfif,
    Greyscale,
    JpegWidth,
    Icon8Bit,
    IconPaletteChanged,
    IconMaskMissing,
    IconSingleImage,
};

void setByte(QByteArray &b, qsizetype at, int value)
{
    b[at] = char(value & 0xFF);
}

// Returns an empty array when the mutation does not apply to these bytes.
QByteArray mutate(QByteArray b, Mutation m)
{
    switch (m) {
    case Mutation::Gif87a:
        b.replace(0, 6, "GIF87a");
        return b;
    case Mutation::InterlaceCleared: {
        const GifInfo g = readGif(b);
        if (g.descriptorOffset < 0)
            return {};
        setByte(b, g.descriptorOffset + 9, b.at(g.descriptorOffset + 9) & ~0x40);
        return b;
    }
    case Mutation::PaletteHalved:
    case Mutation::PaletteDoubled: {
        const GifInfo g = readGif(b);
        if (g.globalTableOffset < 0 || g.globalColours < 4)
            return {};
        const int packed = static_cast<unsigned char>(b.at(10));
        const int bits = packed & 7;
        if (m == Mutation::PaletteHalved) {
            setByte(b, 10, (packed & ~7) | (bits - 1));
            b.remove(g.globalTableOffset + 3 * (g.globalColours / 2), 3 * (g.globalColours / 2));
        } else {
            if (bits == 7)
                return {};
            setByte(b, 10, (packed & ~7) | (bits + 1));
            b.insert(g.globalTableOffset + 3 * g.globalColours,
                     QByteArray(3 * g.globalColours, '\0'));
        }
        return b;
    }
    case Mutation::TransparencyFlagCleared: {
        const GifInfo g = readGif(b);
        if (g.controlOffset < 0)
            return {};
        setByte(b, g.controlOffset + 3, b.at(g.controlOffset + 3) & ~1);
        return b;
    }
    case Mutation::ControlExtensionRemoved: {
        const GifInfo g = readGif(b);
        if (g.controlOffset < 0)
            return {};
        b.remove(g.controlOffset, 8);
        return b;
    }
    case Mutation::TransparencyAdded: {
        const GifInfo g = readGif(b);
        if (g.descriptorOffset < 0 || g.controlOffset >= 0)
            return {};
        b.insert(g.descriptorOffset, QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
        return b;
    }
    case Mutation::Progressive:
    case Mutation::Greyscale:
    case Mutation::JpegWidth: {
        const JpegInfo j = readJpeg(b);
        if (j.frameOffset < 0)
            return {};
        if (m == Mutation::Progressive)
            setByte(b, j.frameOffset + 1, 0xC2);
        else if (m == Mutation::Greyscale)
            setByte(b, j.frameOffset + 9, 1);
        else
            setByte(b, j.frameOffset + 8, b.at(j.frameOffset + 8) + 1);
        return b;
    }
    case Mutation::NoJfif:
        if (!readJpeg(b).jfif)
            return {};
        b.replace(6, 4, "JFXX");
        return b;
    case Mutation::Icon8Bit:
    case Mutation::IconPaletteChanged:
    case Mutation::IconMaskMissing: {
        const IcoInfo ico = readIco(b);
        if (ico.images.isEmpty())
            return {};
        const IcoImage &img = ico.images.constLast();
        if (m == Mutation::Icon8Bit) {
            setByte(b, img.entryOffset + 2, 0);
            setByte(b, img.entryOffset + 6, 8);
            setByte(b, img.dibOffset + 14, 8);
        } else if (m == Mutation::IconPaletteChanged) {
            setByte(b, img.dibOffset + 40 + 4 * 9 + 1, 0x80);   // red becomes orange
        } else {
            const qsizetype maskBytes = ((img.dibWidth + 31) / 32) * 4 * (img.dibHeight / 2);
            const quint32 size = quint32(img.dibSize - maskBytes);
            for (int k = 0; k < 4; ++k)
                setByte(b, img.entryOffset + 8 + k, int(size >> (8 * k)));
        }
        return b;
    }
    case Mutation::IconSingleImage:
        setByte(b, 4, 1);
        return b;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Mutation)

class TestAssetFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderHoldsExactlyTheAssets();
    void realFilePasses_data();
    void realFilePasses();
    void mutatedCopyFails_data();
    void mutatedCopyFails();
    void readerFindsHeaderFields();
};

void TestAssetFormat::folderHoldsExactlyTheAssets()
{
    QDir dir(QStringLiteral(ORVELA_ASSETS_DIR));
    QVERIFY2(dir.exists(), qPrintable(dir.path()));
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    QStringList expected;
    for (const Expected &e : kAssets)
        expected << QString::fromLatin1(e.file);
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void TestAssetFormat::realFilePasses_data()
{
    QTest::addColumn<QString>("file");
    for (const Expected &e : kAssets)
        QTest::newRow(e.file) << QString::fromLatin1(e.file);
}

void TestAssetFormat::realFilePasses()
{
    QFETCH(QString, file);
    const Expected *e = expectedFor(file);
    QVERIFY(e);
    const QByteArray bytes = readAsset(file);
    QVERIFY2(!bytes.isEmpty(), qPrintable(file));
    const QString problem = problemOf(*e, bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(file + QStringLiteral(": ") + problem));
}

void TestAssetFormat::mutatedCopyFails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("reason");   // part of the expected complaint

    const char *gifs[] = {"logo_picture.gif", "offline_banner.gif", "button_ileri.gif",
                          "tree_broad_leaf.gif"};
    for (const char *f : gifs)
        QTest::addRow("GIF87a %s", f) << QString::fromLatin1(f) << Mutation::Gif87a
                                      << QStringLiteral("GIF87a");
    for (const Expected &e : kAssets) {
        if (e.kind == Kind::Gif && e.interlaced) {
            QTest::addRow("not interlaced %s", e.file)
                    << QString::fromLatin1(e.file) << Mutation::InterlaceCleared
                    << QStringLiteral("not interlaced");
            QTest::addRow("transparency flag cleared %s", e.file)
                    << QString::fromLatin1(e.file) << Mutation::TransparencyFlagCleared
                    << QStringLiteral("no transparent entry");
        }
    }
    QTest::newRow("control extension removed") << QStringLiteral("tree_needle_tufts.gif")
                                               << Mutation::ControlExtensionRemoved
                                               << QStringLiteral("no transparent entry");
    QTest::newRow("transparency added to the logo") << QStringLiteral("logo_picture.gif")
                                                    << Mutation::TransparencyAdded
                                                    << QStringLiteral("has a transparent entry");
    QTest::newRow("tree palette of 128") << QStringLiteral("tree_scale_leaves.gif")
                                         << Mutation::PaletteHalved << QStringLiteral("128 entries");
    QTest::newRow("banner palette of 64") << QStringLiteral("offline_banner.gif")
                                          << Mutation::PaletteHalved << QStringLiteral("64 entries");
    QTest::newRow("logo palette of 256") << QStringLiteral("logo_picture.gif")
                                         << Mutation::PaletteDoubled << QStringLiteral("256 entries");
    QTest::newRow("button palette of 2") << QStringLiteral("button_kapat.gif")
                                         << Mutation::PaletteHalved << QStringLiteral("2 entries");
    QTest::newRow("button palette of 8") << QStringLiteral("button_geri.gif")
                                         << Mutation::PaletteDoubled << QStringLiteral("8 entries");

    const QString photo = QStringLiteral("tree_blue_spruce_photo.jpg");
    QTest::newRow("progressive JPEG") << photo << Mutation::Progressive << QStringLiteral("progressive");
    QTest::newRow("JPEG without JFIF") << photo << Mutation::NoJfif << QStringLiteral("JFIF");
    QTest::newRow("greyscale JPEG") << photo << Mutation::Greyscale << QStringLiteral("24-bit");
    QTest::newRow("JPEG of another width") << photo << Mutation::JpegWidth << QStringLiteral("not 250 x 188");

    const QString icon = QStringLiteral("window_icon.ico");
    QTest::newRow("8-bit icon") << icon << Mutation::Icon8Bit << QStringLiteral("not 4");
    QTest::newRow("icon palette changed") << icon << Mutation::IconPaletteChanged
                                          << QStringLiteral("standard 16-colour palette");
    QTest::newRow("icon without mask") << icon << Mutation::IconMaskMissing
                                       << QStringLiteral("no transparency mask");
    QTest::newRow("icon with one image") << icon << Mutation::IconSingleImage
                                         << QStringLiteral("1 images");
}

void TestAssetFormat::mutatedCopyFails()
{
    QFETCH(QString, file);
    QFETCH(Mutation, mutation);
    QFETCH(QString, reason);
    const Expected *e = expectedFor(file);
    QVERIFY(e);
    const QByteArray original = readAsset(file);
    QVERIFY2(!original.isEmpty(), qPrintable(file));
    QVERIFY2(problemOf(*e, original).isEmpty(), "the unmutated file must pass first");

    const QByteArray changed = mutate(original, mutation);
    QVERIFY2(!changed.isEmpty(), "mutation does not apply to this file");
    QVERIFY(changed != original);
    const QString problem = problemOf(*e, changed);
    QVERIFY2(!problem.isEmpty(), "the mutated copy was accepted");
    QVERIFY2(problem.contains(reason), qPrintable(QStringLiteral("rejected for: ") + problem));
}

// The reader's fields, cross-checked against values computed here from the raw bytes.
void TestAssetFormat::readerFindsHeaderFields()
{
    const QByteArray tree = readAsset(QStringLiteral("tree_needle_fascicle.gif"));
    QVERIFY(tree.size() > 13);
    const GifInfo g = readGif(tree);
    QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
    QCOMPARE(g.width, static_cast<unsigned char>(tree[6]) | (static_cast<unsigned char>(tree[7]) << 8));
    QCOMPARE(g.globalTableOffset, qsizetype(13));
    QCOMPARE(g.controlOffset, qsizetype(13 + 3 * 256));
    QCOMPARE(static_cast<unsigned char>(tree[g.descriptorOffset]), 0x2C);
    QCOMPARE(g.transparentIndex, int(static_cast<unsigned char>(tree[g.controlOffset + 6])));

    const QByteArray jpg = readAsset(QStringLiteral("tree_blue_spruce_photo.jpg"));
    const JpegInfo j = readJpeg(jpg);
    QVERIFY2(j.error.isEmpty(), qPrintable(j.error));
    QCOMPARE(static_cast<unsigned char>(jpg[j.frameOffset]), 0xFF);
    QCOMPARE(static_cast<unsigned char>(jpg[j.frameOffset + 1]), 0xC0);

    const QByteArray ico = readAsset(QStringLiteral("window_icon.ico"));
    const IcoInfo i = readIco(ico);
    QVERIFY2(i.error.isEmpty(), qPrintable(i.error));
    QCOMPARE(i.images.size(), 2);
    // 40-byte header, 16 colours, 32 rows of 16 bytes, 32 rows of 4 mask bytes
    QCOMPARE(i.images.at(0).dibSize, qsizetype(40 + 64 + 32 * 16 + 32 * 4));
    // 16 rows of 8 bytes, 16 mask rows padded to 4 bytes
    QCOMPARE(i.images.at(1).dibSize, qsizetype(40 + 64 + 16 * 8 + 16 * 4));
    QCOMPARE(i.images.at(1).dibOffset, i.images.at(0).dibOffset + i.images.at(0).dibSize);

    // truncated files are reported, not read past their end
    QVERIFY(!readGif(tree.left(200)).error.isEmpty());
    QVERIFY(!readJpeg(jpg.left(10)).error.isEmpty());
    QVERIFY(!readIco(ico.left(30)).error.isEmpty());
}

QTEST_GUILESS_MAIN(TestAssetFormat)
#include "test_assetformat.moc"
