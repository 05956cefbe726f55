// The crop screen's cut: a 4000 × 3000 photo in a 390 × 600 crop view, zoomed
// to 2 about the middle, the rectangle over the whole image area, so the cut
// is the middle quarter of the photo, made upright: measured against a memory
// copy of the quarter's bytes.
#include "Quillmoren/App/CropView.h"
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"

namespace {

using qmbench::PixelSize;

std::shared_ptr<ui::Image> photo(PixelSize size) {
    return ui::Image::make(cg::Image::make(size.width, size.height, 8, 32, size.width * 4,
                                           cg::ColorSpace::deviceRGB(),
                                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                                cg::BitmapInfo::byteOrder32Little),
                                           qmbench::photoBytes(size)));
}

void registerPasses() {
    qmbench::registerPass({.name = "crop cut at zoom 2",
                           .sources = {qmbench::kPhoto},
                           // The cut: the middle quarter.
                           .target = [](PixelSize source) { return PixelSize{source.width / 2, source.height / 2}; },
                           .make = [](PixelSize source, PixelSize) -> std::function<void()> {
                               auto view = quillmoren::CropView::make();
                               view->setFrame({0, 0, 390, 600});
                               view->setImage(photo(source));
                               view->scrollView->setZoomScale(2);
                               return [view] { benchmark::DoNotOptimize(view->croppedImage()); };
                           }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
