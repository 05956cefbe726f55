// The stroke band's redraw at every finger movement: a 200-point stroke on a
// 390 × 600 point view at scale 3 stroked, box-blurred and drawn into the
// view's backing image, against a memcpy of that 1170 × 1800 bitmap.
#include <cmath>
#include <vector>

#include "Quillmoren/Canvas/RetouchPathView.h"
#include "Quillmoren/Canvas/RetouchUtility.h"
#include "RetouchBenchSupport.h"
#include "platform/ns/Console.h"
#include "platform/ui/Screen.h"

namespace {

void Memcpy(benchmark::State& state) { retouchbench::memcpyOf(state, 1170 * 1800 * 4); }

void PathViewRedraw(benchmark::State& state) {
    ui::Screen::main().setScale(3);
    ns::Console::setSink([](const std::string&) {});  // the "boxSize =" lines
    std::vector<cg::Point> points;
    for (int i = 0; i < 200; ++i)
        points.push_back({40 + 310.0 * i / 199, 300 + 120 * std::sin(i / 199.0 * 6.283)});
    auto view = std::make_shared<quillmoren::RetouchPathView>(cg::Rect(0, 0, 390, 600));
    view->setStrokeColor(ui::Color(0.9, 0.3, 0.5, 0.7));
    view->setLineWidth(20);
    view->blurRadius = 9;
    const cg::Path path = quillmoren::RetouchUtility::smoothPath(points);
    retouchbench::onThreads(state, [&] {
        view->setPath(path);
        view->displayIfNeeded();
        benchmark::DoNotOptimize(view->layer()->contents());
    });
    ns::Console::setSink({});
}

}  // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PathViewRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return retouchbench::run(argc, argv, [](const retouchbench::RatioReporter& r) {
        r.printRatios("PathViewRedraw", "Memcpy", "stroke band redraw, 200 points, 390 x 600 at 3x",
                      "the 1170 x 1800 bitmap");
    });
}
