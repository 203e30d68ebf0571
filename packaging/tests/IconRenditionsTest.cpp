// The icons drawn at build time: the hicolor renditions are the 32 x 32 icon
// with its pixels repeated, and mainicon.ico holds that same image first, at
// 4 bits per pixel with the standard 16-colour palette and a 1-bit mask, then
// 16, 48 and 256 px images drawn from it.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <array>
#include <cstdint>

namespace {

const QString kIconDir = QStringLiteral(LADDER_ICON_DIR);
const QString kAppId = QStringLiteral(LADDER_APP_ID);

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Fully transparent pixels are alike whatever colour they carry.
QRgb Normalised(QRgb pixel) { return qAlpha(pixel) == 0 ? 0 : pixel; }

QImage TheIcon() { return Argb(QImage(QStringLiteral(LADDER_MAINICON_XPM), "XPM")); }

// Each pixel of an image drawn from the icon is a copy of a pixel of the
// icon that it overlaps: nothing blended, nothing moved. For whole factors
// that is exactly one pixel, repeated factor x factor times.
void CheckCopiesTheIconsPixels(const QImage& image) {
    const QImage icon = TheIcon();
    const int size = image.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int firstX = x * 32 / size, lastX = ((x + 1) * 32 - 1) / size;
            const int firstY = y * 32 / size, lastY = ((y + 1) * 32 - 1) / size;
            bool copied = false;
            for (int sy = firstY; sy <= lastY && !copied; ++sy)
                for (int sx = firstX; sx <= lastX && !copied; ++sx)
                    copied = Normalised(icon.pixel(sx, sy)) == Normalised(image.pixel(x, y));
            if (!copied) QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is no copy of the icon's").arg(x).arg(y)));
        }
    }
}

std::uint16_t U16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}
std::uint32_t U32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

}  // namespace

class IconRenditionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QImage icon = TheIcon();
        QCOMPARE(icon.size(), QSize(32, 32));
        // Both opaque and see-through pixels, so the mask checks mean something.
        bool opaque = false, clear = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) (qAlpha(icon.pixel(x, y)) == 0 ? clear : opaque) = true;
        QVERIFY(opaque && clear);
    }

    void renditionRepeatsTheIconsPixels_data() {
        QTest::addColumn<int>("size");
        for (const int size : {32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }

    void renditionRepeatsTheIconsPixels() {
        QFETCH(int, size);
        const QString path = QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(kIconDir).arg(size).arg(kAppId);
        const QImage rendition = Argb(QImage(path, "PNG"));
        QCOMPARE(rendition.size(), QSize(size, size));

        CheckCopiesTheIconsPixels(rendition);
    }

    // The first image: the icon itself, 32 x 32 at 4 bits per pixel.
    void icoStartsWithTheIconAtFourBitsPerPixel() {
        QFile file(kIconDir + QStringLiteral("/mainicon.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();

        // ICONDIR, four entries, the first the icon's.
        QCOMPARE(U16(ico, 0), 0);
        QCOMPARE(U16(ico, 2), 1);
        QCOMPARE(U16(ico, 4), 4);
        QCOMPARE(static_cast<unsigned char>(ico[6]), 32);
        QCOMPARE(static_cast<unsigned char>(ico[7]), 32);
        QCOMPARE(static_cast<unsigned char>(ico[8]), 16);
        QCOMPARE(U16(ico, 10), 1);
        QCOMPARE(U16(ico, 12), 4);
        // Headers, palette, 32 rows of 16 colour bytes, 32 rows of 4 mask bytes.
        QCOMPARE(U32(ico, 14), static_cast<std::uint32_t>(40 + 16 * 4 + 32 * 16 + 32 * 4));
        QCOMPARE(U32(ico, 18), static_cast<std::uint32_t>(6 + 4 * 16));

        // BITMAPINFOHEADER: the height counts the colours and the mask.
        const int bmp = 6 + 4 * 16;
        QCOMPARE(U32(ico, bmp), 40u);
        QCOMPARE(U32(ico, bmp + 4), 32u);
        QCOMPARE(U32(ico, bmp + 8), 64u);
        QCOMPARE(U16(ico, bmp + 12), 1);
        QCOMPARE(U16(ico, bmp + 14), 4);
        QCOMPARE(U32(ico, bmp + 16), 0u);

        // The Windows standard palette, in its order, as blue, green, red, 0.
        const std::array<QRgb, 16> standard = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
        for (int i = 0; i < 16; ++i) {
            const int at = bmp + 40 + 4 * i;
            QCOMPARE(qRgb(static_cast<unsigned char>(ico[at + 2]), static_cast<unsigned char>(ico[at + 1]),
                          static_cast<unsigned char>(ico[at])),
                     qRgb(qRed(standard[i]), qGreen(standard[i]), qBlue(standard[i])));
            QCOMPARE(ico[at + 3], '\0');
        }
    }

    void icoImagesAreDrawnFromTheIcon_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        const int sizes[] = {32, 16, 48, 256};
        for (int i = 0; i < 4; ++i) QTest::addRow("%dx%d", sizes[i], sizes[i]) << i << sizes[i];
    }

    // Every image of the icon file, read by Qt's own ico reader.
    void icoImagesAreDrawnFromTheIcon() {
        QFETCH(int, index);
        QFETCH(int, size);
        QImageReader reader(kIconDir + QStringLiteral("/mainicon.ico"), "ICO");
        QCOMPARE(reader.imageCount(), 4);
        QVERIFY(reader.jumpToImage(index));
        const QImage image = Argb(reader.read());
        QCOMPARE(image.size(), QSize(size, size));
        CheckCopiesTheIconsPixels(image);
    }

    // Qt's own ico reader, independent of the writer, sees the very icon.
    void icoDecodesToTheIcon() {
        const QImage decoded = Argb(QImage(kIconDir + QStringLiteral("/mainicon.ico"), "ICO"));
        QCOMPARE(decoded.size(), QSize(32, 32));
        const QImage icon = TheIcon();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (Normalised(decoded.pixel(x, y)) != Normalised(icon.pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }
};

QTEST_GUILESS_MAIN(IconRenditionsTest)
#include "IconRenditionsTest.moc"
