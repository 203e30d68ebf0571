// icon-renditions: draws the installed icons from the program's 32 x 32 XPM.
//
//   icon-renditions png SIZE INPUT.xpm OUTPUT.png   a SIZE x SIZE copy, pixels repeated
//   icon-renditions ico INPUT.xpm OUTPUT.ico        the Windows icon: 4 bits per pixel,
//                                                   standard 16-colour palette, 1-bit mask
//
// Qt's own ico writer only writes 32-bit images, hence the hand-made one.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kIconSize = 32;

// The Windows default palette, in colour-index order.
constexpr std::array<QRgb, 16> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "icon-renditions: %s\n", message.c_str());
    std::exit(EXIT_FAILURE);
}

QImage LoadIcon(const char* path) {
    QImage image;
    if (!image.load(QString::fromLocal8Bit(path), "XPM")) Fail(std::string("cannot read ") + path);
    if (image.width() != kIconSize || image.height() != kIconSize)
        Fail(std::string(path) + " is not " + std::to_string(kIconSize) + " x " + std::to_string(kIconSize));
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::optional<int> PaletteIndex(QRgb colour) {
    for (std::size_t i = 0; i < kStandardPalette.size(); ++i)
        if ((colour & 0xFFFFFF) == kStandardPalette[i]) return static_cast<int>(i);
    return std::nullopt;
}

void Append16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void Append32(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// One image: BITMAPINFOHEADER, palette, colour indices and the AND mask, both
// bottom-up with rows padded to four bytes. A transparent pixel has mask bit 1
// and colour 0, so that the screen shows through unchanged.
QByteArray IconImage(const QImage& icon) {
    constexpr int kColourRowBytes = kIconSize / 2;  // 4 bits per pixel
    constexpr int kMaskRowBytes = kIconSize / 8;    // 32 bits: already a multiple of four
    QByteArray colours(kColourRowBytes * kIconSize, '\0');
    QByteArray mask(kMaskRowBytes * kIconSize, '\0');
    for (int y = 0; y < kIconSize; ++y) {
        const int row = kIconSize - 1 - y;
        for (int x = 0; x < kIconSize; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            int index = 0;
            if (qAlpha(pixel) == 0) {
                mask[row * kMaskRowBytes + x / 8] = static_cast<char>(mask[row * kMaskRowBytes + x / 8] | (0x80 >> (x % 8)));
            } else if (qAlpha(pixel) == 255) {
                const std::optional<int> found = PaletteIndex(pixel);
                if (!found) Fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " is not a standard 16-colour");
                index = *found;
            } else {
                Fail("pixel " + std::to_string(x) + "," + std::to_string(y) + " is half transparent");
            }
            char& pair = colours[row * kColourRowBytes + x / 2];
            pair = static_cast<char>(pair | (x % 2 == 0 ? index << 4 : index));
        }
    }

    QByteArray image;
    Append32(image, 40);              // header size
    Append32(image, kIconSize);       // width
    Append32(image, kIconSize * 2);   // height of colours and mask together
    Append16(image, 1);               // planes
    Append16(image, 4);               // bits per pixel
    Append32(image, 0);               // uncompressed
    Append32(image, colours.size() + mask.size());
    Append32(image, 0);               // pixels per metre, x and y: unused
    Append32(image, 0);
    Append32(image, kStandardPalette.size());
    Append32(image, 0);               // important colours: all
    for (const QRgb colour : kStandardPalette) {
        image.append(static_cast<char>(qBlue(colour)));
        image.append(static_cast<char>(qGreen(colour)));
        image.append(static_cast<char>(qRed(colour)));
        image.append('\0');
    }
    return image + colours + mask;
}

QByteArray IcoFile(const QImage& icon) {
    const QByteArray image = IconImage(icon);
    constexpr std::uint32_t kHeadersSize = 6 + 16;  // ICONDIR, one ICONDIRENTRY

    QByteArray file;
    Append16(file, 0);  // reserved
    Append16(file, 1);  // icon (not cursor)
    Append16(file, 1);  // one image
    file.append(static_cast<char>(kIconSize));
    file.append(static_cast<char>(kIconSize));
    file.append(static_cast<char>(kStandardPalette.size()));
    file.append('\0');  // reserved
    Append16(file, 1);  // planes
    Append16(file, 4);  // bits per pixel
    Append32(file, image.size());
    Append32(file, kHeadersSize);
    return file + image;
}

void Write(const char* path, const QByteArray& bytes) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        Fail(std::string("cannot write ") + path);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: icon-renditions png SIZE INPUT.xpm OUTPUT.png\n"
                 "       icon-renditions ico INPUT.xpm OUTPUT.ico\n");
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "png" && argc == 5) {
        const int size = std::atoi(argv[2]);
        if (size < kIconSize || size > 1024) Fail(std::string("size ") + argv[2] + " is not between 32 and 1024");
        // Nearest neighbour: every pixel stays one of the icon's own colours.
        const QImage rendition =
            LoadIcon(argv[3]).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!rendition.save(QString::fromLocal8Bit(argv[4]), "PNG")) Fail(std::string("cannot write ") + argv[4]);
        return EXIT_SUCCESS;
    }
    if (mode == "ico" && argc == 4) {
        Write(argv[3], IcoFile(LoadIcon(argv[2])));
        return EXIT_SUCCESS;
    }
    return Usage();
}
