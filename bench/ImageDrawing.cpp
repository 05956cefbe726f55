// The bitmap passes the editor runs on a photo: the texture upload's flipped
// draw, a quarter turn of a photo's orientation, and the photo-choice
// screen's shrink to half of each side (bilinear).
#include <QGuiApplication>

#include "Quillmoren/Canvas/Shared/ImageHelpers.h"
#include "bench/BenchSupport.h"
#include "platform/cg/BitmapContext.h"

namespace {

using qmbench::PixelSize;

// Registers three bitmap passes over a generated photo of each source size and hands them to the
// table runner. Each pass builds its inputs once in make and times only the closure it returns.
// photo wraps the generated bytes as a 32-bit premultiplied image with alpha first and
// little-endian byte order, the layout every pass draws from.
std::shared_ptr<const cg::Image> photo(PixelSize size) {
    return cg::Image::make(size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
                           qmbench::photoBytes(size));
}

void registerPasses() {
    qmbench::registerPass({.name = "flipped draw",
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto image = photo(source);
                               // One buffer of the source's byte size, kept across runs, so no run
                               // allocates the pixels it draws into.
                               auto target = std::make_shared<std::vector<std::uint8_t>>(source.bytes());
                               return [=] {
                                   // The context is made inside the timed closure over that reused
                                   // buffer, so each run includes building it.
                                   auto context = cg::BitmapContext::make(
                                       target->data(), source.width, source.height, 8, source.width * 4,
                                       cg::ColorSpace::deviceRGB(), image->bitmapInfo());
                                   // Moving the origin up by the height and then flipping y maps a
                                   // row at y to height − y, so the image lands upside down within
                                   // the same bounds.
                                   context->translateBy(0, static_cast<double>(source.height));
                                   context->scaleBy(1, -1);
                                   context->draw(image, cg::Rect(0, 0, static_cast<double>(source.width),
                                                                 static_cast<double>(source.height)));
                                   benchmark::DoNotOptimize(target->data());
                               };
                           }});
    qmbench::registerPass({.name = "quarter turn",
                           .target = [](PixelSize source) { return PixelSize{source.height, source.width}; },
                           .shape = {.fill = true,
                                     .map =
                                         [](PixelSize source) -> qmbench::Sampler {
                                             const auto w = static_cast<float>(source.width),
                                                        h = static_cast<float>(source.height);
                                             // Maps a target point (u, v), each from 0 to 1, to a
                                             // source pixel: u = 0, v = 0 gives (0, h), the
                                             // source's last row; u = 1, v = 0 gives (0, 0).
                                             return [w, h](float u, float v, float& x, float& y) {
                                                 x = v * w;
                                                 y = (1.0f - u) * h;
                                             };
                                         }},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               // Scale 1 with orientation right; each run has
                               // normalizedOrientation turn the pixels.
                               auto image = ui::Image::make(photo(source), 1, ui::Image::Orientation::right);
                               return [=] { benchmark::DoNotOptimize(quillmoren::normalizedOrientation(image)); };
                           }});
    qmbench::registerPass({.name = "scaled draw to half",
                           .target = [](PixelSize source) { return PixelSize{source.width / 2, source.height / 2}; },
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto image = photo(source);
                               return [=] {
                                   // No buffer and a row stride of 0 are passed, leaving both to
                                   // the context; its data is read after the draw.
                                   auto context = cg::BitmapContext::make(nullptr, target.width, target.height, 8,
                                                                          0, cg::ColorSpace::deviceRGB(),
                                                                          image->bitmapInfo());
                                   // Drawing the whole image into the target's rect shrinks it; a
                                   // 4000 × 3000 source gives 2000 × 1500, and an odd side loses
                                   // its half pixel to integer division.
                                   context->draw(image, cg::Rect(0, 0, static_cast<double>(target.width),
                                                                 static_cast<double>(target.height)));
                                   benchmark::DoNotOptimize(context->data());
                               };
                           }});
}

}  // namespace

int main(int argc, char** argv) {
    qmbench::prepare(argv);
    // The last argument 0 keeps a platform already set in the environment and picks offscreen only
    // when none is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    registerPasses();
    return qmbench::runAndPrintTable(argc, argv);
}
