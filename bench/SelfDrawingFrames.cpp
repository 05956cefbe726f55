// Frames of the renderers that draw themselves into a Metal view of a phone's
// drawable (1170 × 2532) from a 4000 × 3000 photo: the plain frame, a colour
// adjustment frame with every factor away from rest, and a move frame with a
// change (its pass over the whole photo, then its display). Each is timed to
// the end of its GPU work and its picture reaching the layer.
#include "Quillmoren/Canvas/SelfDrawing/AdjustRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/MoveRenderer.h"
#include "bench/BenchSupport.h"
#include "platform/ui/Screen.h"

namespace {

using qmbench::PixelSize;

class PhotoSource : public quillmoren::RendererDataSource {
public:
    std::shared_ptr<mtl::Texture> texture(quillmoren::Renderer&) override { return photo; }
    std::shared_ptr<mtl::Texture> photo = qmbench::photoTexture(qmbench::kPhoto);
};

// A paused view of the phone's drawable with `renderer` drawing into it.
template <class R>
struct Frame {
    std::shared_ptr<mtk::View> view;
    std::shared_ptr<PhotoSource> source = std::make_shared<PhotoSource>();
    std::shared_ptr<R> renderer;

    Frame() {
        ui::Screen::main().setScale(1);
        view = std::make_shared<mtk::View>(cg::Rect(0, 0, double(qmbench::kDrawable.width),
                                                     double(qmbench::kDrawable.height)),
                                           mtl::Device::systemDefault());
        view->setPaused(true);
        renderer = quillmoren::Renderer::make<R>(*view);
        renderer->dataSource = source;
        view->setDelegate(renderer);
    }
    void draw() {
        view->draw();
        qmbench::finishGpuWork();
    }
};

void registerPasses() {
    const auto toDrawable = [](PixelSize) { return qmbench::kDrawable; };
    qmbench::registerPass({.name = "self-drawing plain frame",
                           .sources = {qmbench::kPhoto},
                           .target = toDrawable,
                           .shape = {.fill = true},
                           .make = [](PixelSize, PixelSize) -> std::function<void()> {
                               auto frame = std::make_shared<Frame<quillmoren::Renderer>>();
                               return [frame] { frame->draw(); };
                           }});
    qmbench::registerPass({.name = "self-drawing adjust frame",
                           .sources = {qmbench::kPhoto},
                           .target = toDrawable,
                           .shape = {.fill = true},
                           .make = [](PixelSize, PixelSize) -> std::function<void()> {
                               auto frame = std::make_shared<Frame<quillmoren::AdjustRenderer>>();
                               auto& r = *frame->renderer;
                               r._brightnessFactor = 1.05;
                               r._contrastFactor = 1.2;
                               r._saturationFactor = 1.3;
                               r._shadowsFactor = 0.25;
                               r._highlightsFactor = -0.25;
                               return [frame] {
                                   frame->renderer->hasChanges = true;
                                   frame->draw();
                               };
                           }});
    // Measured against a copy of the photo's bytes, which its pass writes.
    qmbench::registerPass({.name = "self-drawing move frame",
                           .sources = {qmbench::kPhoto},
                           .make = [](PixelSize, PixelSize) -> std::function<void()> {
                               auto frame = std::make_shared<Frame<quillmoren::MoveRenderer>>();
                               auto& r = *frame->renderer;
                               r.touchPoint = {0.5, 0.5};
                               r.touchRadius = 0.2;
                               r.aspectRatio = 4000.0f / 3000.0f;
                               frame->draw();  // the first frame makes and fills the textures
                               return [frame] {
                                   frame->renderer->_translation = {0.001, 0.0005};
                                   frame->renderer->hasChanges = true;
                                   frame->draw();
                               };
                           }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
