// The Metal canvas's operations on a 4000 × 3000 photo, on a 390 × 600
// canvas at scale 3 (a 1170 × 1800 drawable), each beside the bare renderer
// passes that do the same work, and each against a memory copy of the bytes
// it is about: the drawable's for a preview, the photo's for the rest.
//
//   canvas preview   renderHead without bake or commit
//   canvas bake      renderHead with bake
//   canvas commit    renderHead with commit, then commitChanges into a history
//                    (beside it, the conversion of a commit texture to an image)
//   canvas move/shrink/grow event
//                    one value change of the brush: its stroke pass, its
//                    preview and the loupe (the move brush's at the display
//                    frame that follows the change)
//   canvas assign    a new photo assigned, alone and followed by the editor's
//                    explicit reload
//   move/shrink/grow step painted
//                    a brush event on a 16-megapixel photo until the window
//                    shows it: the event, its display frame, the presented
//                    pictures reaching their layers, and the canvas's layer
//                    tree painted at the screen's scale
//
// The rows named "bare ..." run the renderers the canvas runs for that
// operation, on the same sizes, without the canvas.
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/Utility.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"
#include "platform/ca/Renderer.h"
#include "platform/cg/Image.h"
#include "platform/ns/Console.h"
#include "platform/ui/Screen.h"

namespace {

using qmbench::PixelSize;
using quillmoren::CanvasRenderType;
using quillmoren::CanvasView;

constexpr PixelSize kCanvasDrawable{1170, 1800};
constexpr double kAmount = 1.2;

// The editor's answer to a commit: the image goes to a history. Only the
// last few are kept, so that the runs do not fill the memory with photos.
class HistoryDelegate : public quillmoren::CanvasViewDelegate {
public:
    quillmoren::HistoryProvider history;
    void canvasViewDidCommit(std::shared_ptr<ui::Image> image) override {
        if (history.history.size() >= 3) history.removeAll();
        history.add(std::move(image));
    }
    void canvasViewDidEndMove() override {}
    void canvasViewDidEndShrink() override {}
    void canvasViewDidEndGrow() override {}
    void canvasViewWillEditFaceControl() override {}
    void canvasViewWillEditBodyControl() override {}
};

std::shared_ptr<ui::Image> photoImage(PixelSize size = qmbench::kPhoto) {
    auto bytes = qmbench::photoBytes(size);
    return ui::Image::make(cg::Image::make(
        size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        std::move(bytes)));
}

// A canvas showing the photo, laid out at 390 × 600 points on a screen of scale 3.
struct Canvas {
    std::shared_ptr<CanvasView> view;
    std::shared_ptr<HistoryDelegate> delegate = std::make_shared<HistoryDelegate>();

    explicit Canvas(CanvasRenderType type, PixelSize photo = qmbench::kPhoto) {
        // The canvas's console lines (its drawable size) are not results.
        ns::Console::setSink([](const std::string&) {});
        ui::Screen::main().setScale(3);
        view = CanvasView::make();
        view->setFrame({0, 0, 390, 600});
        view->layoutIfNeeded();
        view->delegate = delegate;
        view->setRelevantImage(photoImage(photo));
        view->renderType = type;
        qmbench::finishGpuWork();
    }
};

// A Metal layer whose drawables have `size` pixels.
std::shared_ptr<ca::MetalLayer> layerOf(PixelSize size) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(mtl::Device::systemDefault());
    layer->setBounds({0, 0, static_cast<double>(size.width), static_cast<double>(size.height)});
    return layer;
}

// The head's geometry on this canvas: the photo lies at (0, 153.75, 390, 292.5).
const cg::Point kHeadCentre{0.5, 0.5};
const double kHeadRadius = 60.0 / 292.5;

void registerRow(const std::string& pass, const std::string& size, PixelSize baseline,
                 const std::function<std::function<void()>()>& make) {
    for (int threads : {1, 0}) {
        const std::string threadLabel = std::to_string(threads > 0 ? threads : qmbench::allThreads());
        const std::string name = pass + " " + size + " " + threadLabel;
        qmbench::clocked(benchmark::RegisterBenchmark(name.c_str(),
                                                      [=](benchmark::State& state) {
                                                          const auto run = qmbench::madeFor<std::function<void()>>(
                                                              name, [&] {
                                                                  return std::make_shared<std::function<void()>>(make());
                                                              });
                                                          qmbench::ThreadScope scope(threads);
                                                          qmbench::timeRuns(state, *run);
                                                      }))
            ->Unit(benchmark::kMillisecond);
        qmbench::rows().push_back({pass, size, threadLabel, name, qmbench::memcpyBaseline(baseline.bytes()), ""});
    }
}

void registerHeadPasses() {
    const std::string photo = qmbench::kPhoto.label();
    registerRow("canvas preview", photo + " > " + kCanvasDrawable.label(), kCanvasDrawable, [] {
        auto canvas = std::make_shared<Canvas>(CanvasRenderType::head);
        return [canvas] {
            canvas->view->renderHead(false, false, kAmount);
            qmbench::finishGpuWork();
        };
    });
    registerRow("bare preview", photo + " > " + kCanvasDrawable.label(), kCanvasDrawable, [] {
        auto renderer = std::make_shared<quillmoren::BreastRendererNew>(qmbench::context());
        auto layer = layerOf(kCanvasDrawable);
        auto source = qmbench::photoTexture(qmbench::kPhoto);
        return [=] {
            renderer->drawToDrawable(layer->nextDrawable(), source, kHeadCentre, kHeadRadius, kAmount);
            qmbench::finishGpuWork();
        };
    });
    registerRow("canvas bake", photo, qmbench::kPhoto, [] {
        auto canvas = std::make_shared<Canvas>(CanvasRenderType::head);
        return [canvas] { canvas->view->renderHead(true, false, kAmount); };
    });
    registerRow("bare bake", photo, qmbench::kPhoto, [] {
        auto renderer = std::make_shared<quillmoren::BreastRendererNew>(qmbench::context());
        auto source = qmbench::photoTexture(qmbench::kPhoto);
        return [=] {
            renderer->renderToTexture(qmbench::emptyTexture(qmbench::kPhoto), source, true, kHeadCentre,
                                      kHeadRadius, kAmount);
        };
    });
    registerRow("canvas commit", photo, qmbench::kPhoto, [] {
        auto canvas = std::make_shared<Canvas>(CanvasRenderType::head);
        return [canvas] {
            canvas->view->renderHead(false, true, kAmount);
            canvas->view->commitChanges(true);
            qmbench::finishGpuWork();
        };
    });
    // The commit's passes without the canvas: the preview and the texture pass.
    registerRow("bare commit", photo, qmbench::kPhoto, [] {
        auto renderer = std::make_shared<quillmoren::BreastRendererNew>(qmbench::context());
        auto layer = layerOf(kCanvasDrawable);
        auto source = qmbench::photoTexture(qmbench::kPhoto);
        return [=] {
            renderer->drawToDrawable(layer->nextDrawable(), source, kHeadCentre, kHeadRadius, kAmount);
            renderer->renderToTexture(qmbench::emptyTexture(qmbench::kPhoto), source, false, kHeadCentre,
                                      kHeadRadius, kAmount);
            qmbench::finishGpuWork();
        };
    });
    // What commitChanges adds to the passes: the commit texture made an image.
    registerRow("commit texture to image", photo, qmbench::kPhoto, [] {
        auto texture = qmbench::photoTexture(qmbench::kPhoto);
        return [=] { benchmark::DoNotOptimize(quillmoren::Utility::makeImage(texture)); };
    });
}

// The bare work of one brush event: the stroke pass (`stroke`), the preview
// of the stroke texture and the loupe.
std::function<void()> bareBrushEvent(std::function<void(const std::shared_ptr<mtl::Texture>& stroke)> strokePass) {
    auto texture = std::make_shared<quillmoren::TextureRendererNew>(qmbench::context());
    auto region = std::make_shared<quillmoren::RegionRenderer>(qmbench::context());
    auto preview = layerOf(kCanvasDrawable);
    auto loupe = layerOf({360, 360});
    auto strokeTexture = qmbench::emptyTexture(qmbench::kPhoto);
    auto mirror = qmbench::emptyTexture({360, 360});
    return [=] {
        strokePass(strokeTexture);
        texture->drawToDrawable(preview->nextDrawable(), strokeTexture, quillmoren::TextureFitMode::aspectFit);
        region->renderRegion(mirror, strokeTexture, {0.35, 0.3, 120.0 / 390, 120.0 / 292.5});
        texture->drawToDrawable(loupe->nextDrawable(), mirror, quillmoren::TextureFitMode::stretch);
        qmbench::finishGpuWork();
    };
}

// The brush as it starts, and at the end of the brush-size slider (points).
constexpr double kBrushSizes[] = {40, 150};

std::string sized(const std::string& pass, double brushPoints) {
    return brushPoints == kBrushSizes[1] ? pass + " largest" : pass;
}

void registerBrushPasses() {
    const std::string photo = qmbench::kPhoto.label();
    const double w = static_cast<double>(qmbench::kPhoto.width), h = static_cast<double>(qmbench::kPhoto.height);
    for (const double brushPoints : kBrushSizes) {
        // A step of 15 points back and forth, so the grid stays near its built shape.
        registerRow(sized("canvas move event", brushPoints), photo, qmbench::kPhoto, [brushPoints] {
            auto canvas = std::make_shared<Canvas>(CanvasRenderType::move);
            canvas->view->moveControl->radius = brushPoints;
            auto forward = std::make_shared<bool>(true);
            return [canvas, forward] {
                auto& control = *canvas->view->moveControl;
                control.touchPoint = {*forward ? 0.45 : 0.49, 0.5};
                control.movePoint = {*forward ? 0.49 : 0.45, 0.5};
                control.position = control.movePoint;
                *forward = !*forward;
                canvas->view->valueChangedForMoveControl();
                canvas->view->displayMoveFrame();
                qmbench::finishGpuWork();
            };
        });
        registerRow(sized("bare move event", brushPoints), photo, qmbench::kPhoto, [w, h, brushPoints] {
            auto reshape = std::make_shared<quillmoren::ReshapeRenderer>(qmbench::context());
            auto source = qmbench::photoTexture(qmbench::kPhoto);
            auto forward = std::make_shared<bool>(true);
            return bareBrushEvent([=](const std::shared_ptr<mtl::Texture>& stroke) {
                reshape->configureGrid(w, h, w, h);
                const double from = (*forward ? 0.45 : 0.49) * w, to = (*forward ? 0.49 : 0.45) * w;
                *forward = !*forward;
                reshape->updateGrid(from, h / 2, to, h / 2, brushPoints / 292.5 * h);
                reshape->renderToTexture(stroke, source);
            });
        });
        for (const bool grow : {false, true}) {
            const std::string brush = grow ? "grow" : "shrink";
            registerRow(sized("canvas " + brush + " event", brushPoints), photo, qmbench::kPhoto, [grow, brushPoints] {
                auto canvas = std::make_shared<Canvas>(grow ? CanvasRenderType::grow : CanvasRenderType::shrink);
                auto& control = grow ? *canvas->view->growControl : *canvas->view->shrinkControl;
                control.position = {0.45, 0.5};
                control.radius = brushPoints;
                control.strength = 0.5;
                return [canvas, grow] {
                    if (grow) {
                        canvas->view->valueChangedForGrowControl();
                    } else {
                        canvas->view->valueChangedForShrinkControl();
                    }
                    qmbench::finishGpuWork();
                };
            });
            registerRow(sized("bare " + brush + " event", brushPoints), photo, qmbench::kPhoto, [grow, brushPoints] {
                std::shared_ptr<quillmoren::BrushWarpRenderer> renderer;
                if (grow) {
                    renderer = std::make_shared<quillmoren::GrowRendererNew>(qmbench::context());
                } else {
                    renderer = std::make_shared<quillmoren::ShrinkRendererNew>(qmbench::context());
                }
                auto source = qmbench::photoTexture(qmbench::kPhoto);
                return bareBrushEvent([=](const std::shared_ptr<mtl::Texture>& stroke) {
                    renderer->renderToTexture(stroke, source, true, {0.45, 0.5}, brushPoints / 292.5, 0.5);
                });
            });
        }
    }
}

// What the window does once a frame is presented: the canvas's layer tree
// (the photo's Metal layer and the loupe's) painted at the screen's scale.
class CanvasWindow {
public:
    explicit CanvasWindow(const CanvasView& canvas)
        : canvas_(canvas),
          frame_(int(canvas.bounds().width() * 3), int(canvas.bounds().height() * 3),
                 QImage::Format_ARGB32_Premultiplied) {}
    void paint() {
        QPainter painter(&frame_);
        painter.fillRect(frame_.rect(), Qt::white);
        painter.scale(3, 3);
        ca::Renderer::paintTree(painter, *canvas_.layer());
    }

private:
    const CanvasView& canvas_;
    QImage frame_;
};

// A brush event on the 16-megapixel photo until the window shows it: the
// move brush a step of 15 points back and forth at its display frame, the
// shrink and grow brushes held at strength 0.5.
void registerPaintedSteps() {
    const PixelSize photo = qmbench::ofMegapixels(16);
    for (const double brushPoints : kBrushSizes) {
        for (const auto type : {CanvasRenderType::move, CanvasRenderType::shrink, CanvasRenderType::grow}) {
            const std::string brush = type == CanvasRenderType::move     ? "move"
                                      : type == CanvasRenderType::shrink ? "shrink"
                                                                         : "grow";
            registerRow(sized(brush + " step painted", brushPoints), photo.label(), photo, [=] {
                auto canvas = std::make_shared<Canvas>(type, photo);
                auto window = std::make_shared<CanvasWindow>(*canvas->view);
                auto& view = *canvas->view;
                view.moveControl->radius = view.shrinkControl->radius = view.growControl->radius = brushPoints;
                view.shrinkControl->position = view.growControl->position = {0.45, 0.5};
                view.shrinkControl->strength = view.growControl->strength = 0.5;
                view.editingDidBeginForMoveControl();
                auto forward = std::make_shared<bool>(true);
                return [canvas, window, forward, type] {
                    auto& view = *canvas->view;
                    if (type == CanvasRenderType::move) {
                        auto& control = *view.moveControl;
                        control.touchPoint = {*forward ? 0.45 : 0.49, 0.5};
                        control.movePoint = {*forward ? 0.49 : 0.45, 0.5};
                        control.position = control.movePoint;
                        *forward = !*forward;
                        view.valueChangedForMoveControl();
                        view.displayMoveFrame();
                    } else if (type == CanvasRenderType::shrink) {
                        view.valueChangedForShrinkControl();
                    } else {
                        view.valueChangedForGrowControl();
                    }
                    qmbench::finishGpuWork();
                    window->paint();
                };
            });
        }
    }
}

void registerAssignment() {
    const std::string photo = qmbench::kPhoto.label();
    for (const bool reload : {false, true}) {
        registerRow(reload ? "canvas assign + reload" : "canvas assign", photo, qmbench::kPhoto, [reload] {
            auto canvas = std::make_shared<Canvas>(CanvasRenderType::none);
            // Two photos in turn: each assignment is of another image object.
            auto photos = std::make_shared<std::array<std::shared_ptr<ui::Image>, 2>>(
                std::array<std::shared_ptr<ui::Image>, 2>{photoImage(), photoImage()});
            auto next = std::make_shared<int>(0);
            return [=] {
                canvas->view->setRelevantImage((*photos)[*next ^= 1]);
                if (reload) canvas->view->reloadRelevantImage();
                qmbench::finishGpuWork();
            };
        });
    }
    registerRow("bare assign", photo, qmbench::kPhoto, [] {
        auto texture = std::make_shared<quillmoren::TextureRendererNew>(qmbench::context());
        auto layer = layerOf(kCanvasDrawable);
        auto image = photoImage();
        return [=] {
            auto first = quillmoren::Utility::makeTexture(image, mtl::Device::systemDefault());
            texture->drawToDrawable(layer->nextDrawable(), first, quillmoren::TextureFitMode::aspectFit);
            benchmark::DoNotOptimize(quillmoren::Utility::makeTexture(image, mtl::Device::systemDefault()));
            qmbench::finishGpuWork();
        };
    });
}

void registerPasses() {
    registerHeadPasses();
    registerBrushPasses();
    registerPaintedSteps();
    registerAssignment();
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
