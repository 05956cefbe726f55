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
//   computed;
// - heal end: all that the lift of that stroke costs with 1, 10 and 30
//   commands in effect afterwards: the stroke mask of the photo's size, the
//   heal render, and the image view's replay of every command and render of
//   its output and display copy, against the photo's bytes.
// The remap column does not apply to these passes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "Quillmoren/Canvas/Retouch/RetouchImageView.h"
#include "Quillmoren/Canvas/Retouch/RetouchPathView.h"
#include "Quillmoren/Canvas/Retouch/RetouchUtility.h"
#include "bench/BenchSupport.h"
#include "platform/ci/Image.h"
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

// A stroke on the photo and the rectangles the heal works on.
struct HealStroke {
    cg::Path path;
    double lineWidth = 40;
    cg::Rect region;  // top-left photo pixels
    cg::Rect crop;    // the same, bottom-left

    HealStroke(double w, double h, cg::Point centre)
        : path(quillmoren::RetouchUtility::smoothPath(circle(centre, 130, 300))) {
        region = cg::Rect(0, 0, w, h)
                     .intersection(path.copyStroking(lineWidth, cg::LineCap::round, cg::LineJoin::round, 10)
                                       .boundingBox())
                     .integral();
        crop = cg::Rect(region.minX(), h - region.minY() - region.height(), region.width(), region.height());
    }
};

// The canvas's heal effect blended over the photo through the stroke's mask
// in the stroke's region.
std::shared_ptr<const cg::Image> healPatch(const std::shared_ptr<const ci::Image>& photo,
                                           const std::shared_ptr<const ci::Image>& mask, const HealStroke& stroke) {
    const auto effect = quillmoren::RetouchCanvasView::makeHealEffect(photo);
    return quillmoren::RetouchUtility::blendWithMask(photo->cropped(stroke.crop), effect->cropped(stroke.crop),
                                                     mask->cropped(stroke.crop), 1.0);
}

std::shared_ptr<const cg::Image> photoBitmap(PixelSize size) {
    return cg::Image::make(size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), qmbench::photoBytes(size));
}

// The end of a heal stroke with `commands` in effect afterwards: the image
// view shows the photo fitted into a 390 × 600 point canvas and holds that
// many patches; each run steps one back and records the new patch in its
// place.
std::function<void()> healStrokeEnd(PixelSize source, std::int64_t commands) {
    const double w = static_cast<double>(source.width), h = static_cast<double>(source.height);
    const auto bitmap = photoBitmap(source);
    auto view = std::make_shared<quillmoren::RetouchImageView>();
    view->setInputImage(ui::Image::make(bitmap));
    view->setBounds({0, 0, w, h});
    const double fit = std::min(600 / h, 390 / w);
    view->setTransform(cg::AffineTransform::makeScale(fit, fit));
    view->layoutIfNeeded();
    const auto photo = ci::Image::make(bitmap);
    const HealStroke stroke(w, h, {w / 2, h / 2});
    const auto earlier = healPatch(photo, ci::Image::make(quillmoren::RetouchUtility::makeStrokeMask(
                                              stroke.path, stroke.lineWidth, {w, h})),
                                   stroke);
    for (std::int64_t i = 0; i < commands; ++i) {
        const double step = static_cast<double>(i % 10) * 300, row = static_cast<double>(i / 10) * 400;
        view->addImageCommand(earlier, stroke.region.offsetBy(step - 1500, row - 1000));
    }
    return [=] {
        view->currentCommandIndex = commands - 2;
        const auto mask = quillmoren::RetouchUtility::makeStrokeMask(stroke.path, stroke.lineWidth, {w, h});
        view->addImageCommand(healPatch(photo, ci::Image::make(mask), stroke), stroke.region);
    };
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
    qmbench::registerPass({.name = "heal render",
                           .sources = {qmbench::kPhoto},
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               const double w = static_cast<double>(source.width);
                               const double h = static_cast<double>(source.height);
                               const auto photo = ci::Image::make(photoBitmap(source));
                               const HealStroke stroke(w, h, {w / 2, h / 2});
                               const auto mask = ci::Image::make(quillmoren::RetouchUtility::makeStrokeMask(
                                   stroke.path, stroke.lineWidth, {w, h}));
                               return [=] { benchmark::DoNotOptimize(healPatch(photo, mask, stroke)); };
                           }});
    for (const std::int64_t commands : {1, 10, 30})
        qmbench::registerPass({.name = "heal end, " + std::to_string(commands) + " in effect",
                               .sources = {qmbench::kPhoto},
                               .make = [commands](PixelSize source, PixelSize) {
                                   return healStrokeEnd(source, commands);
                               }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
