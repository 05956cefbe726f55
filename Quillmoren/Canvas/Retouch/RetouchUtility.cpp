/*
 * Stateless retouch helpers built on Core Image filters and bitmap contexts: a stroke becomes a
 * grey mask bitmap, a mask gates a lightening blend of an effect over the photo, and raw touch
 * points become a chain of Bézier segments. Nothing is shared between calls, and each blend
 * renders with its own Core Image context.
 */
#include "Quillmoren/Canvas/Retouch/RetouchUtility.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "platform/cg/BitmapContext.h"
#include "platform/ci/Context.h"
#include "platform/ci/Filter.h"
#include "platform/ns/Console.h"

namespace quillmoren {
namespace {

// The output of the named filter with `inputs` set; absent when there is no
// such filter or it gives nothing.
std::shared_ptr<const ci::Image> filtered(const char* name,
                                          std::initializer_list<std::pair<const char*, ci::Filter::Value>> inputs) {
    // A missing filter yields nothing here, so each caller's null check covers both a missing
    // filter and an empty output.
    const auto filter = ci::Filter::make(name);
    if (!filter) return nullptr;
    for (const auto& [key, value] : inputs) filter->setValue(value, key);
    return filter->outputImage();
}

}  // namespace

std::shared_ptr<const cg::Image> RetouchUtility::makeStrokeMask(const cg::Path& path, double lineWidth,
                                                                cg::Size size) {
    // A size that gives no whole pixel, or is not a number, makes no bitmap.
    if (!(size.width >= 1 && size.height >= 1 && size.width < 1e9 && size.height < 1e9)) return nullptr;
    // Truncated, so a size of 10.7 × 4.2 gives a 10 × 4 bitmap, one pixel per unit of size.
    const auto width = static_cast<std::size_t>(size.width), height = static_cast<std::size_t>(size.height);
    auto context = cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceGray(),
                                           cg::BitmapInfo::make(cg::ImageAlphaInfo::none, 0));
    if (!context) return nullptr;
    // Flipped, so the top-left path lands where it lies in the photo.
    context->translateBy(0, static_cast<double>(height));
    context->scaleBy(1, -1);
    // Painted black first, so every pixel the stroke misses ends black.
    context->setFillColor(cg::Color::black());
    context->fill(cg::Rect(0, 0, static_cast<double>(width), static_cast<double>(height)));
    context->setStrokeColor(cg::Color::white());
    context->setLineWidth(lineWidth);
    context->setLineCap(cg::LineCap::round);
    context->setLineJoin(cg::LineJoin::round);
    context->addPath(path);
    context->strokePath();
    return context->makeImage();
}

std::shared_ptr<const cg::Image> RetouchUtility::blendWithMask(const std::shared_ptr<const ci::Image>& photo,
                                                               const std::shared_ptr<const ci::Image>& effect,
                                                               const std::shared_ptr<const ci::Image>& mask,
                                                               double opacity) {
    // Printed before the null check, so it appears even when an input is missing.
    ns::print("blend opacity =", opacity);
    if (!photo || !effect || !mask) return nullptr;
    // The effect scaled by the opacity: a multiply with a constant
    // (1, 1, 1, opacity), premultiplied.
    const auto scaled = filtered("CIMultiplyCompositing",
                                 {{ci::Filter::inputImageKey, effect},
                                  {ci::Filter::inputBackgroundImageKey,
                                   ci::Image::make(ci::Color{1, 1, 1, opacity})->cropped(effect->extent())}});
    // The constant colour image has no bounds, which is why it was cropped to the effect's extent;
    // a null product means the multiply filter was missing or gave nothing.
    if (!scaled) return nullptr;
    // Lighten keeps, per channel, whichever of the scaled effect and the photo is lighter, so the
    // effect can only brighten; at opacity 0 the scaled effect is fully transparent and the photo
    // comes through as it is.
    const auto lightened = filtered("CILightenBlendMode",
                                    {{ci::Filter::inputImageKey, scaled}, {ci::Filter::inputBackgroundImageKey, photo}});
    if (!lightened) return nullptr;
    // The mask picks the lightened image where it is white and the untouched photo where it is
    // black; grey values mix the two.
    const auto output = filtered("CIBlendWithMask", {{ci::Filter::inputImageKey, lightened},
                                                     {ci::Filter::inputBackgroundImageKey, photo},
                                                     {ci::Filter::inputMaskImageKey, mask}});
    if (!output) return nullptr;
    // Rendered over the blend's full extent with a new Core Image context on each call.
    return ci::Context::make()->createCGImage(output, output->extent());
}

cg::Path RetouchUtility::smoothPath(const std::vector<cg::Point>& points) {
    cg::Path path;
    if (points.size() < 2) return path;
    // b holds the segment being built: b[0] is its start and b[1] to b[c] are the points gathered
    // since; only b[0] is set at first.
    std::array<cg::Point, 5> b{points[0]};
    std::size_t c = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        b[++c] = points[i];
        if (c == 4) {
            // With points p0 to p4, the cubic runs from p0 to the midpoint of p2 and p4 with
            // controls p1 and p2, and p3 is not used; the next segment's first control is p4, so
            // the tangent on both sides of the joint lies along p2–p4 and the join is smooth.
            b[3] = {(b[2].x + b[4].x) * 0.5, (b[2].y + b[4].y) * 0.5};
            path.move(b[0]);
            path.addCurve(b[3], b[1], b[2]);
            // The midpoint starts the next segment and p4 becomes its first control, so c restarts
            // at 1.
            b[0] = b[3];
            b[1] = b[4];
            c = 1;
        }
    }
    // The leftover points end the path: with 6 points the tail is a quadratic from the midpoint of
    // p2 and p4 to p5 with control p4, and with 2 points it is a line from p0 to p1.
    path.move(b[0]);
    switch (c) {
        case 1: path.addLine(b[1]); break;
        case 2: path.addQuadCurve(b[2], b[1]); break;
        case 3: path.addCurve(b[3], b[1], b[2]); break;
        default: break;
    }
    return path;
}

}  // namespace quillmoren
