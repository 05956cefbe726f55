// The album's PNG encoder: its files read back exactly in libpng and in
// Python's PIL, whether the rows fit one band or many, and they are about
// the size of libpng's own at level 6.
#include <gtest/gtest.h>
#include <png.h>

#include <QImage>
#include <QTransform>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/Portrait.h"
#include "platform/ui/ImageFiles/PngEncoder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A w × h picture in B, G, R, A bytes: smooth shading, a little noise and
// sharp stripes, so that every filter wins some rows; alpha varies when
// `alpha` is set, else every pixel is opaque.
Bytes picture(std::size_t w, std::size_t h, bool alpha) {
    std::mt19937 random(3);
    Bytes bgra(w * h * 4);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t* p = &bgra[(y * w + x) * 4];
            p[0] = std::uint8_t(x * 255 / w + random() % 4);
            p[1] = std::uint8_t(y % 64 < 8 ? 250 : y * 200 / h);
            p[2] = std::uint8_t((x / 9 + y / 7) % 2 ? 30 : 220);
            p[3] = alpha ? std::uint8_t((x + y) % 256) : 255;
        }
    return bgra;
}

// The samples a reader should give back: R, G, B and A when kept.
Bytes expectedSamples(const Bytes& bgra, bool keepAlpha) {
    Bytes samples;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        samples.insert(samples.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
        if (keepAlpha) samples.push_back(bgra[i + 3]);
    }
    return samples;
}

// What libpng reads from the file, in its own format: R, G, B (, A).
Bytes readWithLibpng(const Bytes& file, bool keepAlpha, std::size_t& width, std::size_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return {};
    }
    image.format = keepAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Bytes samples(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
        return {};
    }
    width = image.width;
    height = image.height;
    return samples;
}

// What Python's PIL reads from the file: its mode, then its samples.
std::string readWithPil(const Bytes& file, Bytes& samples) {
    const fs::path folder = fs::temp_directory_path() / ("png-encoder-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path png = folder / "in.png", raw = folder / "out.raw", mode = folder / "mode.txt";
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                "im.load(); open(sys.argv[2], 'wb').write(im.tobytes()); "
                                "open(sys.argv[3], 'w').write(im.mode)\" " +
                                png.string() + " " + raw.string() + " " + mode.string();
    const int status = std::system(command.c_str());
    std::string result;
    if (status == 0) {
        std::ifstream rawIn(raw, std::ios::binary);
        samples.assign(std::istreambuf_iterator<char>(rawIn), {});
        std::ifstream modeIn(mode);
        std::getline(modeIn, result);
    }
    fs::remove_all(folder);
    return result;
}

TEST(PngEncoderTest, FilesReadBackExactlyInLibpngAndPil) {
    struct Case {
        std::size_t width, height;
        bool keepAlpha;
        const char* what;
    };
    for (const Case& c : {Case{1, 1, false, "one pixel"}, Case{7, 5, true, "a few rows, with alpha"},
                          Case{640, 480, false, "many bands"}, Case{500, 400, true, "many bands, with alpha"}}) {
        SCOPED_TRACE(c.what);
        const Bytes bgra = picture(c.width, c.height, c.keepAlpha);
        const Bytes file = ui::encodePng({c.width, c.height, bgra.data(), c.width * 4, c.keepAlpha});
        ASSERT_FALSE(file.empty());
        const Bytes expected = expectedSamples(bgra, c.keepAlpha);

        std::size_t width = 0, height = 0;
        EXPECT_EQ(readWithLibpng(file, c.keepAlpha, width, height), expected);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);

        Bytes pil;
        EXPECT_EQ(readWithPil(file, pil), c.keepAlpha ? "RGBA" : "RGB");
        EXPECT_EQ(pil, expected);
    }
}

TEST(PngEncoderTest, APhotoComesOutAboutTheSizeOfLibpngsAtLevelSix) {
    ASSERT_FALSE(qmtest::findPortrait().empty()) << qmtest::missingPortraitMessage();
    // The portrait at twice its size, several bands of rows.
    const QImage photo = QImage(QString::fromStdString(qmtest::findPortrait().string()))
                             .transformed(QTransform::fromScale(2, 2), Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    const auto width = std::size_t(photo.width()), height = std::size_t(photo.height());
    const Bytes file = ui::encodePng({width, height, photo.constBits(), std::size_t(photo.bytesPerLine()), false});
    ASSERT_FALSE(file.empty());

    // libpng's simplified writer: default level (6) and filters, no alpha.
    const QImage rgb = photo.convertToFormat(QImage::Format_RGB888);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_get_memory_size(image, size, 0, rgb.constBits(), rgb.bytesPerLine(), nullptr));
    const double ratio = double(file.size()) / double(size);
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.1);
}

TEST(PngEncoderTest, NoFileOutgrowsItsBoundWhichIsItsRawPixelsAndLittleMore) {
    // Noise does not compress: deflate stores it, the most a file can take.
    struct Case {
        std::size_t width, height;
        bool keepAlpha;
    };
    for (const Case& c : {Case{1, 1, false}, Case{3, 2, true}, Case{257, 3, false}, Case{900, 700, false},
                          Case{700, 900, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.keepAlpha ? " with alpha" : ""));
        std::mt19937 random(5);
        Bytes noise(c.width * c.height * 4);
        for (auto& byte : noise) byte = std::uint8_t(random());
        const Bytes file = ui::encodePng({c.width, c.height, noise.data(), c.width * 4, c.keepAlpha});
        ASSERT_FALSE(file.empty());
        const std::uint64_t bound = ui::pngSizeBound(c.width, c.height, c.keepAlpha);
        const std::uint64_t raw = c.height * (c.width * (c.keepAlpha ? 4 : 3) + 1);
        EXPECT_LE(file.size(), bound);
        EXPECT_LE(bound, raw + raw / 500 + 200) << "a bound far past the file refuses saves that fit";
    }
    EXPECT_EQ(ui::pngSizeBound(std::size_t(1) << 40, std::size_t(1) << 40, true), UINT64_MAX) << "no overflow";
}

TEST(PngEncoderTest, NoFileIsSmallerThanItsFloorNorIsAnEncodingWithinFewerBytesKeptOn) {
    // A single colour compresses best of all pictures.
    struct Case {
        std::size_t width, height;
        bool keepAlpha;
    };
    for (const Case& c : {Case{1, 1, false}, Case{3, 2, true}, Case{2000, 1500, false}, Case{1500, 2000, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.keepAlpha ? " with alpha" : ""));
        const Bytes flat(c.width * c.height * 4, 200);
        const ui::PngPixels pixels{c.width, c.height, flat.data(), c.width * 4, c.keepAlpha};
        const Bytes file = ui::encodePng(pixels);
        ASSERT_FALSE(file.empty());
        EXPECT_LE(ui::pngSizeFloor(c.width, c.height, c.keepAlpha), file.size());

        bool tooLarge = true;
        EXPECT_EQ(ui::encodePngWithin(pixels, file.size(), tooLarge), file) << "room for exactly the file";
        EXPECT_FALSE(tooLarge);
        EXPECT_TRUE(ui::encodePngWithin(pixels, file.size() - 1, tooLarge).empty());
        EXPECT_TRUE(tooLarge);
    }
    // A 4000 × 4000 photo's file can be no smaller than 46,578 bytes, and a
    // photo with alpha written without it (every pixel opaque) no larger.
    EXPECT_EQ(ui::pngSizeFloor(4000, 4000, false), 4000u * 12001 / 1032 + 63);
    EXPECT_GT(ui::pngSizeFloor(4000, 4000, true), ui::pngSizeFloor(4000, 4000, false));
    EXPECT_EQ(ui::pngSizeFloor(std::size_t(1) << 40, std::size_t(1) << 40, true), UINT64_MAX) << "no overflow";

    // Noise in many bands, far larger than the room.
    std::mt19937 random(5);
    Bytes noise(3000 * 2000 * 4);
    for (auto& byte : noise) byte = std::uint8_t(random());
    bool tooLarge = false;
    EXPECT_TRUE(ui::encodePngWithin({3000, 2000, noise.data(), 3000 * 4, false}, 1000000, tooLarge).empty());
    EXPECT_TRUE(tooLarge);
}

TEST(PngEncoderTest, NothingToEncodeGivesNoFile) {
    const Bytes pixel(4, 255);
    EXPECT_TRUE(ui::encodePng({0, 1, pixel.data(), 4, false}).empty());
    EXPECT_TRUE(ui::encodePng({1, 0, pixel.data(), 4, false}).empty());
    EXPECT_TRUE(ui::encodePng({1, 1, nullptr, 4, false}).empty());
    EXPECT_TRUE(ui::encodePng({2, 1, pixel.data(), 4, false}).empty()) << "rows shorter than their pixels";
}

}  // namespace
