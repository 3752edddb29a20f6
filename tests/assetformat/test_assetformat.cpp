// Format checks on the picture files the program is built with: every file
// is read from the source tree and checked byte by byte; mutated copies of
// the same bytes must each be rejected for the rule they break.

#include "assetformat.h"

#include "key/pictureassets.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

using namespace assetformat;

namespace {

enum class Kind { Gif, Jpeg, Icon };

// One row of the rules. How much of it counts depends on kind: a GIF is checked against all of it,
// a JPEG against width and height alone, and an icon against none of the numbers or flags.
struct Expected {
    QByteArray file;
    Kind kind;
    int width;
    int height;
    int colours;       // GIF palette entries
    bool transparent;
    bool interlaced;
};

// The rows of the format rules, which the Python check in assets/src reads too.
QList<Expected> readRules()
{
    // An unreadable file and a malformed row both end in an empty list, so the tests that compare
    // the rules with the picture table and the folder see no rules at all instead of a partial
    // set.
    QFile f(QStringLiteral(ORVELA_FORMAT_RULES));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<Expected> rules;
    bool header = true;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The first line that is neither blank nor a comment holds the column names. exchange()
        // hands back true for that line only and clears the flag for the rows after it.
        if (std::exchange(header, false))
            continue;
        const QList<QByteArray> v = line.split(',');
        if (v.size() != 7)
            return {};
        // Any word other than "gif" or "jpeg" selects Icon, and toInt() turns a field that is not
        // a number into 0.
        const Kind kind = v[1] == "gif" ? Kind::Gif : v[1] == "jpeg" ? Kind::Jpeg : Kind::Icon;
        rules.append({v[0], kind, v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5] == "yes",
                      v[6] == "yes"});
    }
    return rules;
}

// The rules are read on the first call and kept unchanged for the whole run, which is why
// expectedFor() can hand out pointers into the list.
const QList<Expected> &rules()
{
    static const QList<Expected> table = readRules();
    return table;
}

const Expected *expectedFor(const QString &file)
{
    for (const Expected &e : rules()) {
        if (file == QLatin1StringView(e.file))
            return &e;
    }
    return nullptr;
}

// Gives an empty array for a file that cannot be opened as well as for one with no content, so
// callers test isEmpty() before they judge the format.
QByteArray readAsset(const QString &file)
{
    QFile f(QStringLiteral(ORVELA_ASSETS_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Runs the reader and the check that belong to the rule's kind. An empty result means the bytes
// pass; a value outside the enum yields a text, and so counts as a failure.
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
    return u"unknown kind"_s;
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

// Masking to the low byte lets callers compute on b.at(), which may be a negative char. For
// example, 0xC7 read as -57 and combined with ~0x40 still stores 0x87. The position must lie
// inside the array.
void setByte(QByteArray &b, qsizetype at, int value)
{
    b[at] = char(value & 0xFF);
}

// Returns an empty array when the mutation does not apply to these bytes.
QByteArray mutate(QByteArray b, Mutation m)
{
    // The array arrives by value, so the caller's original stays as it was. Offsets are taken from
    // a reader run on the bytes before they are edited.
    switch (m) {
    case Mutation::Gif87a:
        b.replace(0, 6, "GIF87a");
        return b;
    case Mutation::InterlaceCleared: {
        const GifInfo g = readGif(b);
        if (g.descriptorOffset < 0)
            return {};
        // The packed byte comes after the 0x2C and four 16-bit fields, at 1 + 8 = 9. Only bit 0x40
        // goes; the order of the stored rows is left alone.
        setByte(b, g.descriptorOffset + 9, b.at(g.descriptorOffset + 9) & ~0x40);
        return b;
    }
    case Mutation::PaletteHalved:
    case Mutation::PaletteDoubled: {
        const GifInfo g = readGif(b);
        // Three bits n at byte 10 stand for 2^(n+1) entries. A table of 2 has n = 0 and could not
        // be halved, so 4 is the least accepted here.
        if (g.globalTableOffset < 0 || g.globalColours < 4)
            return {};
        const int packed = static_cast<unsigned char>(b.at(10));
        const int bits = packed & 7;
        if (m == Mutation::PaletteHalved) {
            setByte(b, 10, (packed & ~7) | (bits - 1));
            // The table has to shrink along with its count, or the reader would look for the next
            // block in the wrong place. With 256 entries n goes from 7 to 6, and the 384 bytes
            // from table offset 384 on are removed.
            b.remove(g.globalTableOffset + 3 * (g.globalColours / 2), 3 * (g.globalColours / 2));
        } else {
            // 256 entries is the most that three bits can express.
            if (bits == 7)
                return {};
            setByte(b, 10, (packed & ~7) | (bits + 1));
            // The added black entries go behind the existing ones, so the colour indices in use
            // keep their meaning.
            b.insert(g.globalTableOffset + 3 * g.globalColours,
                     QByteArray(3 * g.globalColours, '\0'));
        }
        return b;
    }
    case Mutation::TransparencyFlagCleared: {
        const GifInfo g = readGif(b);
        if (g.controlOffset < 0)
            return {};
        // Bit 0 of the byte after 0x21 0xF9 0x04 is the transparency flag. The index byte stays,
        // but no longer applies.
        setByte(b, g.controlOffset + 3, b.at(g.controlOffset + 3) & ~1);
        return b;
    }
    case Mutation::ControlExtensionRemoved: {
        const GifInfo g = readGif(b);
        if (g.controlOffset < 0)
            return {};
        // Eight bytes are the whole extension: introducer, label, block size, flags, two delay
        // bytes, colour index and terminator.
        b.remove(g.controlOffset, 8);
        return b;
    }
    case Mutation::TransparencyAdded: {
        const GifInfo g = readGif(b);
        if (g.descriptorOffset < 0 || g.controlOffset >= 0)
            return {};
        // The extension goes directly before the image it applies to, with the flag set and index
        // 0. The explicit length is needed because the literal contains zero bytes, where a plain
        // string conversion would stop.
        b.insert(g.descriptorOffset, QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8));
        return b;
    }
    case Mutation::Progressive:
    case Mutation::Greyscale:
    case Mutation::JpegWidth: {
        // Counted from the marker's 0xFF, the marker code is at 1, the length at 2, precision at
        // 4, height at 5, width at 7 and the component count at 9, with high bytes first. Adding
        // one at 8 therefore turns a width of 250 into 251.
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
        // The identifier starts at 6, after two bytes each for the start marker, the APP0 marker
        // and the segment length. The replacement is equally long, so nothing behind it moves.
        b.replace(6, 4, "JFXX");
        return b;
    case Mutation::Icon8Bit:
    case Mutation::IconPaletteChanged:
    case Mutation::IconMaskMissing: {
        const IcoInfo ico = readIco(b);
        if (ico.images.isEmpty())
            return {};
        // The reference points into ico, which holds its own parsed values, so it stays usable
        // while b is edited.
        const IcoImage &img = ico.images.constLast();
        if (m == Mutation::Icon8Bit) {
            // Directory entry and bitmap header both state the depth, so both are changed to agree
            // on 8 bits; a colour count of 0 goes with that depth.
            setByte(b, img.entryOffset + 2, 0);
            setByte(b, img.entryOffset + 6, 8);
            setByte(b, img.dibOffset + 14, 8);
        } else if (m == Mutation::IconPaletteChanged) {
            // The palette follows the 40-byte header, four bytes an entry in the order blue,
            // green, red, unused. This is the green byte of entry 9, at 40 + 36 + 1 = 77.
            setByte(b, img.dibOffset + 40 + 4 * 9 + 1, 0x80);   // red becomes orange
        } else {
            // A mask row takes one bit per pixel, padded to 32 bits, and dibHeight counts colour
            // and mask rows together. For 16 x 16 that is 4 * 16 = 64 bytes, so a stated size of
            // 296 becomes 232. Only the size in the directory shrinks, written low byte first; the
            // mask bytes stay in the file.
            const qsizetype maskBytes = ((img.dibWidth + 31) / 32) * 4 * (img.dibHeight / 2);
            const quint32 size = quint32(img.dibSize - maskBytes);
            for (int k = 0; k < 4; ++k)
                setByte(b, img.entryOffset + 8 + k, int(size >> (8 * k)));
        }
        return b;
    }
    case Mutation::IconSingleImage:
        // Low byte of the image count, after two 16-bit fields. The second entry and its bitmap
        // remain in place but are no longer counted.
        setByte(b, 4, 1);
        return b;
    }
    return {};
}

} // namespace

// Lets QTest carry a Mutation in a data column. The macro has to stand at global scope, hence its
// place after the namespace closes.
Q_DECLARE_METATYPE(Mutation)

class TestAssetFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesCoverThePictureTable();
    void folderHoldsExactlyTheAssets();
    // QTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there.
    void realFilePasses_data();
    void realFilePasses();
    void mutatedCopyFails_data();
    void mutatedCopyFails();
    void readerFindsHeaderFields();
};

// One rule for every picture the program carries, and no other.
void TestAssetFormat::rulesCoverThePictureTable()
{
    QStringList ruled;
    for (const Expected &e : rules())
        ruled << QString::fromLatin1(e.file);
    QStringList pictures;
    for (const Orvela::PictureAsset &asset : Orvela::pictureAssets())
        pictures << asset.file.toString();
    // Sorting makes the order of the two tables irrelevant, while a name listed twice on one side
    // still makes the lists differ.
    ruled.sort();
    pictures.sort();
    QCOMPARE(ruled, pictures);
}

void TestAssetFormat::folderHoldsExactlyTheAssets()
{
    QDir dir(QStringLiteral(ORVELA_ASSETS_DIR));
    QVERIFY2(dir.exists(), qPrintable(dir.path()));
    // Hidden files are listed too, so a stray dot file fails the test; subfolders are not looked
    // at.
    QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    QStringList expected;
    for (const Expected &e : rules())
        expected << QString::fromLatin1(e.file);
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void TestAssetFormat::realFilePasses_data()
{
    QTest::addColumn<QString>("file");
    for (const Expected &e : rules())
        QTest::newRow(e.file.constData()) << QString::fromLatin1(e.file);
}

void TestAssetFormat::realFilePasses()
{
    QFETCH(QString, file);
    const Expected *e = expectedFor(file);
    QVERIFY(e);
    const QByteArray bytes = readAsset(file);
    // Caught here, a missing file is reported by name and not as a broken header.
    QVERIFY2(!bytes.isEmpty(), qPrintable(file));
    const QString problem = problemOf(*e, bytes);
    QVERIFY2(problem.isEmpty(), qPrintable(file + u": "_s + problem));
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
                                      << u"GIF87a"_s;
    // Each interlaced GIF gets both rows, so a rule marked interlaced is expected to be marked
    // transparent as well.
    for (const Expected &e : rules()) {
        if (e.kind == Kind::Gif && e.interlaced) {
            QTest::addRow("not interlaced %s", e.file.constData())
                    << QString::fromLatin1(e.file) << Mutation::InterlaceCleared
                    << u"not interlaced"_s;
            QTest::addRow("transparency flag cleared %s", e.file.constData())
                    << QString::fromLatin1(e.file) << Mutation::TransparencyFlagCleared
                    << u"no transparent entry"_s;
        }
    }
    QTest::newRow("control extension removed") << u"tree_needle_tufts.gif"_s
                                               << Mutation::ControlExtensionRemoved
                                               << u"no transparent entry"_s;
    QTest::newRow("transparency added to the logo") << u"logo_picture.gif"_s
                                                    << Mutation::TransparencyAdded
                                                    << u"has a transparent entry"_s;
    // The reason names the count after the change, so these rows also fix the real sizes: 256 for
    // the tree, 128 for banner and logo, 4 for the buttons.
    QTest::newRow("tree palette of 128") << u"tree_scale_leaves.gif"_s
                                         << Mutation::PaletteHalved << u"128 entries"_s;
    QTest::newRow("banner palette of 64") << u"offline_banner.gif"_s
                                          << Mutation::PaletteHalved << u"64 entries"_s;
    QTest::newRow("logo palette of 256") << u"logo_picture.gif"_s
                                         << Mutation::PaletteDoubled << u"256 entries"_s;
    QTest::newRow("button palette of 2") << u"button_kapat.gif"_s
                                         << Mutation::PaletteHalved << u"2 entries"_s;
    QTest::newRow("button palette of 8") << u"button_geri.gif"_s
                                         << Mutation::PaletteDoubled << u"8 entries"_s;

    const QString photo = u"tree_blue_spruce_photo.jpg"_s;
    QTest::newRow("progressive JPEG") << photo << Mutation::Progressive << u"progressive"_s;
    QTest::newRow("JPEG without JFIF") << photo << Mutation::NoJfif << u"JFIF"_s;
    QTest::newRow("greyscale JPEG") << photo << Mutation::Greyscale << u"24-bit"_s;
    QTest::newRow("JPEG of another width") << photo << Mutation::JpegWidth << u"not 250 x 188"_s;

    const QString icon = u"window_icon.ico"_s;
    QTest::newRow("8-bit icon") << icon << Mutation::Icon8Bit << u"not 4"_s;
    QTest::newRow("icon palette changed") << icon << Mutation::IconPaletteChanged
                                          << u"standard 16-colour palette"_s;
    QTest::newRow("icon without mask") << icon << Mutation::IconMaskMissing
                                       << u"no transparency mask"_s;
    QTest::newRow("icon with one image") << icon << Mutation::IconSingleImage
                                         << u"1 images"_s;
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
    // Without this, a file that was already faulty could supply the expected complaint by itself.
    QVERIFY2(problemOf(*e, original).isEmpty(), "the unmutated file must pass first");

    const QByteArray changed = mutate(original, mutation);
    QVERIFY2(!changed.isEmpty(), "mutation does not apply to this file");
    // Catches a mutation that wrote the values already there.
    QVERIFY(changed != original);
    const QString problem = problemOf(*e, changed);
    QVERIFY2(!problem.isEmpty(), "the mutated copy was accepted");
    // Being rejected is not enough: the complaint must name the rule that was broken, or another
    // check may have fired first.
    QVERIFY2(problem.contains(reason), qPrintable(u"rejected for: "_s + problem));
}

// The reader's fields, cross-checked against values computed here from the raw bytes.
void TestAssetFormat::readerFindsHeaderFields()
{
    const QByteArray tree = readAsset(u"tree_needle_fascicle.gif"_s);
    // 13 bytes are the six of the signature and the seven of the logical screen, so the colour
    // table starts at 13.
    QVERIFY(tree.size() > 13);
    const GifInfo g = readGif(tree);
    QVERIFY2(g.error.isEmpty(), qPrintable(g.error));
    QCOMPARE(g.width, static_cast<unsigned char>(tree[6]) | (static_cast<unsigned char>(tree[7]) << 8));
    QCOMPARE(g.globalTableOffset, qsizetype(13));
    // 256 entries of three bytes put the extension at 781, directly behind the table.
    QCOMPARE(g.controlOffset, qsizetype(13 + 3 * 256));
    QCOMPARE(static_cast<unsigned char>(tree[g.descriptorOffset]), 0x2C);
    QCOMPARE(g.transparentIndex, int(static_cast<unsigned char>(tree[g.controlOffset + 6])));

    const QByteArray jpg = readAsset(u"tree_blue_spruce_photo.jpg"_s);
    const JpegInfo j = readJpeg(jpg);
    QVERIFY2(j.error.isEmpty(), qPrintable(j.error));
    QCOMPARE(static_cast<unsigned char>(jpg[j.frameOffset]), 0xFF);
    QCOMPARE(static_cast<unsigned char>(jpg[j.frameOffset + 1]), 0xC0);

    const QByteArray ico = readAsset(u"window_icon.ico"_s);
    const IcoInfo i = readIco(ico);
    QVERIFY2(i.error.isEmpty(), qPrintable(i.error));
    QCOMPARE(i.images.size(), 2);
    // 40-byte header, 16 colours, 32 rows of 16 bytes, 32 rows of 4 mask bytes
    QCOMPARE(i.images.at(0).dibSize, qsizetype(40 + 64 + 32 * 16 + 32 * 4));
    // 16 rows of 8 bytes, 16 mask rows padded to 4 bytes
    QCOMPARE(i.images.at(1).dibSize, qsizetype(40 + 64 + 16 * 8 + 16 * 4));
    // The second bitmap starts where the first ends, with no gap.
    QCOMPARE(i.images.at(1).dibOffset, i.images.at(0).dibOffset + i.images.at(0).dibSize);

    // truncated files are reported, not read past their end
    QVERIFY(!readGif(tree.left(200)).error.isEmpty());
    // Ten bytes end right after the letters JFIF, long before any frame header.
    QVERIFY(!readJpeg(jpg.left(10)).error.isEmpty());
    // The file header takes 6 bytes and each directory entry 16, so 30 bytes cut the second entry
    // short.
    QVERIFY(!readIco(ico.left(30)).error.isEmpty());
}

// The checks work on bytes alone, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestAssetFormat)
#include "test_assetformat.moc"
