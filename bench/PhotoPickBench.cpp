// The photo paths around the crop screen, against a memory copy of their
// result's bytes (and cv::remap of the equivalent map) in the same run, on
// one thread and on every core:
//   - the pick of a 4032 × 3024 JPEG shot with orientation right: its decode
//     (pixels as stored), the photo-choice screen's upright redraw of the
//     picked image into an image context of its size in points (an exact
//     pixel permutation), the fit to 4000 points, and the three together;
//   - the image cropping under the crop screen's cut at zoom 2: the middle
//     quarter of a 4000 × 3000 image (CropCutBench measures the whole cut).
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Canvas/ImageHelpers.h"
#include "bench/BenchSupport.h"
#include "platform/ui/ImageDecoder.h"

namespace {

using qmbench::PixelSize;
using quillmoren::WelcomeViewController;

constexpr PixelSize shot{4032, 3024};

// The benchmarks' photo-like pixels (B, G, R, A in memory).
QImage pictureOf(PixelSize size) {
    const auto bytes = qmbench::photoBytes(size);
    return QImage(bytes.data(), static_cast<int>(size.width), static_cast<int>(size.height),
                  static_cast<qsizetype>(size.width * 4), QImage::Format_ARGB32)
        .copy();
}

// The shot as a camera writes it: a JPEG with an EXIF orientation of 6
// (turn right to show), in an APP1 segment right after the start marker.
std::vector<std::uint8_t> shotFile(PixelSize size) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(pictureOf(size));
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12,
                         0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>(0)).append(static_cast<char>(sizeof exif + 2)).append(exif, sizeof exif);
    jpeg.insert(2, segment);
    return {jpeg.begin(), jpeg.end()};
}

PixelSize turned(PixelSize size) { return {size.height, size.width}; }
PixelSize fitted(PixelSize) { return {3000, 4000}; }

// A quarter turn clockwise, for the remap anchor.
qmbench::Sampler quarterTurn(PixelSize source) {
    const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
    return [w, h](float u, float v, float& x, float& y) {
        x = v * w;
        y = (1.0f - u) * h;
    };
}

void registerPasses() {
    qmbench::registerPass({.name = "pick decode (right)",
                           .sources = {shot},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto file = std::make_shared<std::vector<std::uint8_t>>(shotFile(source));
                               return [=] { benchmark::DoNotOptimize(ui::ImageDecoder::decodeData(*file)); };
                           }});
    qmbench::registerPass({.name = "pick upright redraw",
                           .sources = {shot},
                           .target = turned,
                           .shape = {.fill = true, .map = quarterTurn},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto picked = ui::ImageDecoder::decodeData(shotFile(source)).image;
                               return [=] { benchmark::DoNotOptimize(WelcomeViewController::uprightPhoto(picked)); };
                           }});
    qmbench::registerPass({.name = "pick fit to 4000",
                           .sources = {turned(shot)},
                           .target = fitted,
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto upright = ui::Image::make(cg::imageFromQImage(pictureOf(source)));
                               return [=] { benchmark::DoNotOptimize(quillmoren::scaledToFit(upright, 4000)); };
                           }});
    qmbench::registerPass({.name = "pick whole",
                           .sources = {shot},
                           .target = [](PixelSize source) { return fitted(turned(source)); },
                           .shape = {.fill = true, .map = quarterTurn},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto file = std::make_shared<std::vector<std::uint8_t>>(shotFile(source));
                               return [=] {
                                   auto picked = ui::ImageDecoder::decodeData(*file).image;
                                   benchmark::DoNotOptimize(WelcomeViewController::preparedPhoto(picked));
                               };
                           }});
    qmbench::registerPass(
        {.name = "image crop, middle quarter",
         .sources = {qmbench::kPhoto},
         .target = [](PixelSize source) { return PixelSize{source.width / 2, source.height / 2}; },
         .shape = {.fill = true,
                   .map =
                       [](PixelSize source) -> qmbench::Sampler {
                           const auto w = static_cast<float>(source.width), h = static_cast<float>(source.height);
                           return [w, h](float u, float v, float& x, float& y) {
                               x = (0.25f + 0.5f * u) * w;
                               y = (0.25f + 0.5f * v) * h;
                           };
                       }},
         .make = [](PixelSize source, PixelSize) -> std::function<void()> {
             auto image = cg::imageFromQImage(pictureOf(source));
             const cg::Rect middle(static_cast<double>(source.width) / 4, static_cast<double>(source.height) / 4,
                                   static_cast<double>(source.width) / 2, static_cast<double>(source.height) / 2);
             return [=] { benchmark::DoNotOptimize(image->cropping(middle)); };
         }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
