// The retouch canvas's bitmap passes, on one thread and on every core against
// a memcpy of the named bytes:
// - box blur: the stroke band's 9 × 9 box convolution of a 1170 × 1800 ARGB
//   bitmap (a 390 × 600 point view at scale 3);
// - stroke band: the band's redraw at a finger movement, a 200-point stroke
//   on that view stroked, box-blurred and drawn into its backing image;
// - heal render: the spot heal's render on a 4000 × 3000 photo, the blurred
//   photo mixed with it through blurred noise, multiplied, lightened and
//   blended through the stroke mask over the stroke's region only (300 touch
//   points round a circle of radius 130 pixels, 40 wide: 302 × 302 pixels),
//   against the photo's bytes: well below 1 shows that only the region is
//   computed.
// The remap column does not apply to these passes.
#include <cmath>
#include <vector>

#include "Quillmoren/Canvas/RetouchPathView.h"
#include "Quillmoren/Canvas/RetouchUtility.h"
#include "bench/BenchSupport.h"
#include "platform/ci/Filter.h"
#include "platform/ns/Console.h"
#include "platform/ui/Screen.h"
#include "platform/vimage/Convolution.h"

namespace {

using qmbench::PixelSize;

constexpr PixelSize kBandView{1170, 1800};

std::vector<cg::Point> circle(cg::Point centre, double radius, int count) {
    std::vector<cg::Point> points;
    for (int i = 0; i < count; ++i) {
        const double angle = i / (count - 1.0) * 2 * M_PI;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

void registerPasses() {
    // The console lines of the band ("boxSize =") and the blend go nowhere.
    ns::Console::setSink([](const std::string&) {});
    qmbench::registerPass(
        {.name = "box blur 9x9",
         .sources = {kBandView},
         .make = [](PixelSize source, PixelSize) -> std::function<void()> {
             auto from = std::make_shared<std::vector<std::uint8_t>>(qmbench::photoBytes(source));
             auto to = std::make_shared<std::vector<std::uint8_t>>(source.bytes());
             return [=] {
                 const vimage::Buffer src{from->data(), source.height, source.width, source.width * 4};
                 const vimage::Buffer dest{to->data(), source.height, source.width, source.width * 4};
                 vimage::boxConvolveARGB8888(src, dest, nullptr, 0, 0, 9, 9, nullptr, vimage::edgeExtend);
             };
         }});
    qmbench::registerPass(
        {.name = "stroke band redraw",
         .sources = {kBandView},
         .make = [](PixelSize, PixelSize) -> std::function<void()> {
             ui::Screen::main().setScale(3);
             std::vector<cg::Point> points;
             for (int i = 0; i < 200; ++i)
                 points.push_back({40 + 310.0 * i / 199, 300 + 120 * std::sin(i / 199.0 * 2 * M_PI)});
             auto view = std::make_shared<quillmoren::RetouchPathView>(cg::Rect(0, 0, 390, 600));
             view->setStrokeColor(ui::Color(0.15, 0.76, 0.85, 0.7));
             view->setLineWidth(20);
             view->blurRadius = 9;
             const cg::Path path = quillmoren::RetouchUtility::smoothPath(points);
             return [=] {
                 view->setPath(path);
                 view->displayIfNeeded();
             };
         }});
    qmbench::registerPass(
        {.name = "heal render",
         .sources = {qmbench::kPhoto},
         .make = [](PixelSize source, PixelSize) -> std::function<void()> {
             const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
             const auto photo = ci::Image::make(cg::Image::make(
                 source.width, source.height, 8, 32, source.width * 4, cg::ColorSpace::deviceRGB(),
                 cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), qmbench::photoBytes(source)));
             const cg::Path stroke = quillmoren::RetouchUtility::smoothPath(circle({w / 2, h / 2}, 130, 300));
             const double lineWidth = 40;
             const auto mask = ci::Image::make(quillmoren::RetouchUtility::makeStrokeMask(stroke, lineWidth, {w, h}));
             const cg::Rect region =
                 cg::Rect(0, 0, w, h)
                     .intersection(stroke.copyStroking(lineWidth, cg::LineCap::round, cg::LineJoin::round, 10)
                                       .boundingBox())
                     .integral();
             const cg::Rect crop(region.minX(), h - region.minY() - region.height(), region.width(), region.height());
             return [=] {
                 auto blur = ci::gaussianBlurFilter();
                 blur.inputImage = photo;
                 blur.radius = 15;
                 auto noise = ci::gaussianBlurFilter();
                 noise.inputImage = ci::randomGeneratorFilter().outputImage();
                 noise.radius = 1;
                 auto mix = ci::blendWithMaskFilter();
                 mix.inputImage = blur.outputImage();
                 mix.backgroundImage = photo;
                 mix.maskImage = noise.outputImage();
                 const auto effect = mix.outputImage()->cropped(photo->extent());
                 benchmark::DoNotOptimize(quillmoren::RetouchUtility::blendWithMask(
                     photo->cropped(crop), effect->cropped(crop), mask->cropped(crop), 1.0));
             };
         }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
