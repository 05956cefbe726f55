// The GPU stand-in's plain passes: a textured quad copied at the same size, a
// bilinear resample to half of each side, and the canvas's round trip of an
// image into a texture and back.
#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "Quillmoren/Canvas/Utility.h"
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"

namespace {

using qmbench::PixelSize;

void registerPasses() {
    qmbench::registerPass({.name = "textured quad",
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::TextureRendererNew>(qmbench::context());
                               auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
                               return [=] { renderer->renderToTexture(to, from, true); };
                           }});
    qmbench::registerPass({.name = "resample to half",
                           .target = [](PixelSize source) { return PixelSize{source.width / 2, source.height / 2}; },
                           .make = [](PixelSize source, PixelSize target) -> std::function<void()> {
                               auto renderer = std::make_shared<quillmoren::TextureRendererNew>(qmbench::context());
                               auto from = qmbench::photoTexture(source), to = qmbench::emptyTexture(target);
                               return [=] { renderer->renderToTexture(to, from, true); };
                           }});
    // What the canvas does with a new image and with a commit: the image's
    // bitmap into a texture, and a texture back into a bitmap.
    qmbench::registerPass(
        {.name = "image > texture > image",
         .make = [](PixelSize source, PixelSize) -> std::function<void()> {
             auto bytes = qmbench::photoBytes(source);
             auto image = ui::Image::make(cg::Image::make(
                 source.width, source.height, 8, 32, source.width * 4, cg::ColorSpace::deviceRGB(),
                 cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
                 std::move(bytes)));
             auto device = mtl::Device::systemDefault();
             return [=] {
                 auto texture = quillmoren::Utility::makeTexture(image, device);
                 benchmark::DoNotOptimize(quillmoren::Utility::makeImage(texture));
             };
         }});
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
