/*
 * Converts pictures between the Picture byte layout and Qt images, builds a synthetic test
 * picture, and compares pictures with PNG references on disk. The conversions copy whole rows of
 * four bytes per pixel, relying on ARGB32 holding B, G, R, A in memory as the Picture does.
 * matchesReference either writes the actual picture as the reference, when QM_WRITE_REFERENCES is
 * exactly "1", or loads the reference, checks the size, and counts pixels whose largest channel
 * difference exceeds the tolerance. On a mismatch it reports the worst pixel and saves the actual
 * picture as a snapshot.
 */
#include "platform/testing/ReferencePictures.h"

#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/testing/Snapshot.h"

namespace qmtest {
namespace {

// ARGB32 (not premultiplied) holds B, G, R, A bytes in memory on a
// little-endian machine and is saved to PNG losslessly: any byte values,
// premultiplied or not, come back as they were.
QImage toQImage(const Picture& picture) {
    // The copy goes one row at a time through scanLine, so the image's own row stride is
    // respected; picture.bgra must hold width × height × 4 bytes.
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_ARGB32);
    for (std::size_t row = 0; row < picture.height; ++row) {
        std::memcpy(image.scanLine(static_cast<int>(row)), picture.bgra.data() + row * picture.width * 4,
                    picture.width * 4);
    }
    return image;
}

Picture fromQImage(const QImage& loaded) {
    // Whatever format the PNG loads in (one without alpha, say), converting to ARGB32 gives four
    // bytes per pixel in the order toQImage wrote them, so a reference reads back byte for byte.
    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    Picture picture{static_cast<std::size_t>(image.width()), static_cast<std::size_t>(image.height()), {}};
    picture.bgra.resize(picture.width * picture.height * 4);
    for (std::size_t row = 0; row < picture.height; ++row) {
        std::memcpy(picture.bgra.data() + row * picture.width * 4, image.constScanLine(static_cast<int>(row)),
                    picture.width * 4);
    }
    return picture;
}

// Only the exact value "1" switches to writing; unset, "0" or "true" all compare.
bool writingReferences() {
    const char* value = std::getenv("QM_WRITE_REFERENCES");
    return value && std::strcmp(value, "1") == 0;
}

// Maps 0 to 1 onto a byte, rounding half away from zero and clamping: 0.5 gives lround(127.5) =
// 128, 1.2 gives 306 and then 255, and -0.1 gives 0.
std::uint8_t unit(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

}  // namespace

Picture referenceFixture(std::size_t width, std::size_t height) {
    Picture picture{width, height, std::vector<std::uint8_t>(width * height * 4)};
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t x = 0; x < width; ++x) {
            // Each pixel is sampled at its centre in unit coordinates: with width 4, x = 1 gives u
            // = 1.5 / 4 = 0.375.
            const double u = (static_cast<double>(x) + 0.5) / w, v = (static_cast<double>(row) + 0.5) / h;
            double r = u, g = v, b = 0.5 + 0.45 * std::sin(6.0 * (u + v));
            // A saturated diagonal band with hard edges.
            const double d = u - v;
            // The band is where u − v lies between 0.1 and 0.25; later rules override earlier
            // ones, so the checks, patches and edge paint over it.
            if (d > 0.1 && d < 0.25) r = 1.0, g = 0.15, b = 0.0;
            // One-pixel checks in a block at the top right.
            if (u > 0.7 && v > 0.6 && v < 0.85) r = g = b = ((x + row) % 2) ? 1.0 : 0.0;
            // A near-black and a near-white patch with a little colour.
            if (u < 0.2 && v > 0.75) r = 0.02, g = 0.03, b = 0.05;
            if (u > 0.45 && u < 0.6 && v > 0.75) r = 0.97, g = 0.99, b = 0.95;
            // A hard vertical edge.
            if (x == width / 3) r = g = b = 0.1;
            // Alpha falls to clear over the bottom quarter, with a clear hole.
            double a = v < 0.25 ? v / 0.25 : 1.0;
            // A circle of radius 0.08 around (0.8, 0.15) is fully clear, overriding the ramp
            // above.
            if (std::hypot(u - 0.8, v - 0.15) < 0.08) a = 0.0;
            // Bytes are B, G, R, A at (row × width + x) × 4.
            auto* p = &picture.bgra[(row * width + x) * 4];
            // Alpha is stored first and the colour is multiplied by its rounded byte, not by a, so
            // no premultiplied channel exceeds alpha: a = 0.5 stores 128, and r = 1 then stores
            // lround(128) = 128.
            p[3] = unit(a);
            const double alpha = p[3] / 255.0;
            p[0] = unit(b * alpha);
            p[1] = unit(g * alpha);
            p[2] = unit(r * alpha);
        }
    }
    return picture;
}

::testing::AssertionResult matchesReference(const std::filesystem::path& folder, const std::string& name,
                                            const Picture& actual, int tolerance) {
    const std::filesystem::path path = folder / (name + ".png");
    // In writing mode nothing is compared, and the assertion succeeds with a message naming the
    // file.
    if (writingReferences()) {
        std::filesystem::create_directories(folder);
        // QSaveFile writes a temporary file that commit puts in place, so a failed save leaves any
        // earlier reference intact.
        QSaveFile file(QString::fromStdString(path.string()));
        if (!file.open(QIODevice::WriteOnly) || !toQImage(actual).save(&file, "PNG") || !file.commit())
            return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    QImage loaded;
    // A missing reference fails; it is only made in writing mode.
    if (!loaded.load(QString::fromStdString(path.string())))
        return ::testing::AssertionFailure() << "no reference picture " << path;
    const Picture expected = fromQImage(loaded);
    // The size is checked first because the byte loop indexes both buffers by the expected
    // picture's size.
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << name << ": " << actual.width << "x" << actual.height
                                             << ", the reference is " << expected.width << "x" << expected.height;
    }
    std::size_t differing = 0;
    int largest = 0;
    std::ostringstream worst;
    for (std::size_t i = 0; i < expected.bgra.size(); i += 4) {
        int difference = 0;
        // A pixel scores its largest channel difference; the bytes promote to int, so the
        // subtraction can go negative before abs. For example, 10,20,30,255 expected and
        // 12,20,27,255 actual score 3, which fails at tolerance 1.
        for (int k = 0; k < 4; ++k) difference = std::max(difference, std::abs(expected.bgra[i + k] - actual.bgra[i + k]));
        if (difference <= tolerance) continue;
        ++differing;
        // Only a strictly larger score replaces the description, so among ties the first pixel in
        // row order is reported.
        if (difference > largest) {
            largest = difference;
            // With width 10, pixel 23 is x 3, row 2.
            const std::size_t pixel = i / 4;
            worst.str("");
            worst << " (x " << pixel % actual.width << ", row " << pixel / actual.width << "): B, G, R, A ";
            for (int k = 0; k < 4; ++k) worst << int(actual.bgra[i + k]) << (k < 3 ? "," : "");
            worst << " instead of ";
            for (int k = 0; k < 4; ++k) worst << int(expected.bgra[i + k]) << (k < 3 ? "," : "");
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    // The snapshot is written only on a mismatch, and its returned path is not used.
    writeSnapshot(toQImage(actual), name + "-actual");
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                         << "; the most by " << largest << " at" << worst.str();
}

}  // namespace qmtest
