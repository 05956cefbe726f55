// The spot heal's render when a stroke ends on a 4000 × 3000 photo: the
// blurred photo mixed with it through blurred noise, multiplied, lightened
// and blended through the stroke mask, rendered over the stroke's region
// only. The stroke: 300 touch points round a circle of radius 130 pixels,
// 40 pixels wide, so its region is 300 × 300 pixels. Against a memcpy of the
// photo's bytes: a figure well below 1 shows that only the region is
// computed.
#include <cmath>
#include <vector>

#include "Quillmoren/Canvas/RetouchUtility.h"
#include "RetouchBenchSupport.h"
#include "platform/ci/Filter.h"
#include "platform/ns/Console.h"

namespace {

constexpr std::size_t width = 4000, height = 3000, bytes = width * height * 4;

std::shared_ptr<const cg::Image> photo() {
    static const auto image = [] {
        std::vector<std::uint8_t> pixels(bytes);
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        for (std::size_t i = 3; i < bytes; i += 4) pixels[i] = 255;
        return cg::Image::make(width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
                               cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), std::move(pixels));
    }();
    return image;
}

void Memcpy(benchmark::State& state) { retouchbench::memcpyOf(state, bytes); }

void HealRender(benchmark::State& state) {
    ns::Console::setSink([](const std::string&) {});  // the "blend opacity =" lines
    std::vector<cg::Point> points;
    for (int i = 0; i < 300; ++i) {
        const double angle = i / 299.0 * 2 * 3.14159265358979;
        points.push_back({2000 + 130 * std::cos(angle), 1500 + 130 * std::sin(angle)});
    }
    const cg::Path stroke = quillmoren::RetouchUtility::smoothPath(points);
    const double lineWidth = 40;
    const auto mask = quillmoren::RetouchUtility::makeStrokeMask(stroke, lineWidth, {width, height});
    const cg::Rect region = cg::Rect(0, 0, width, height)
                                .intersection(stroke.copyStroking(lineWidth, cg::LineCap::round,
                                                                  cg::LineJoin::round, 10)
                                                  .boundingBox())
                                .integral();
    const cg::Rect crop(region.minX(), height - region.minY() - region.height(), region.width(), region.height());
    state.counters["region_px"] = region.width() * region.height();
    const auto source = ci::Image::make(photo());
    const auto maskImage = ci::Image::make(mask);
    retouchbench::onThreads(state, [&] {
        auto blur = ci::gaussianBlurFilter();
        blur.inputImage = source;
        blur.radius = 15;
        auto noiseBlur = ci::gaussianBlurFilter();
        noiseBlur.inputImage = ci::randomGeneratorFilter().outputImage();
        noiseBlur.radius = 1;
        auto mix = ci::blendWithMaskFilter();
        mix.inputImage = blur.outputImage();
        mix.backgroundImage = source;
        mix.maskImage = noiseBlur.outputImage();
        const auto effect = mix.outputImage()->cropped(source->extent());
        const auto result = quillmoren::RetouchUtility::blendWithMask(source->cropped(crop), effect->cropped(crop),
                                                                      maskImage->cropped(crop), 1.0);
        benchmark::DoNotOptimize(result);
    });
    ns::Console::setSink({});
}

}  // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HealRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return retouchbench::run(argc, argv, [](const retouchbench::RatioReporter& r) {
        r.printRatios("HealRender", "Memcpy", "heal render of a 300 x 300 stroke region, 4000 x 3000 photo",
                      "the photo");
    });
}
