// The edit histories' picture storage at 16 megapixels, against a memory copy
// of the picture in the same run, on one thread and on every core:
//   - restore: an entry whose contiguous pixels went read again (undo, redo,
//     compare and a history switch all start with it), from warm
//     (uncompressed) tiles and from cold (compressed) ones; each run lets the
//     pixels go first and waits for the settling thread to give the tiles
//     bytes of their own again;
//   - add: the tiling on the settling thread, the tile comparison with the
//     entry before, for an edit of a small region (every tile compared in
//     full) and of the whole picture (each tile's first row differs);
//   - let go: the add, then the contiguous pixels go and the entry's own
//     tiles take their copies on the settling thread (once per added entry).
#include "bench/BenchSupport.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/cg/TiledPixels.h"

namespace {

using qmbench::PixelSize;

const PixelSize size = qmbench::ofMegapixels(16);

std::shared_ptr<const std::vector<std::uint8_t>> bytesOf(bool adjusted) {
    auto bytes = qmbench::photoBytes(size);
    if (adjusted)
        for (auto& b : bytes) b = static_cast<std::uint8_t>(b * 7 / 8);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A new image over the same bytes each time: an image is tiled once. It
// holds them through a holder of its own, as if it alone kept them, so that
// it lets them go as a picture of the history does.
std::shared_ptr<const cg::Image> imageOver(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
    return cg::Image::wrap(size.width, size.height, 8, 32, size.width * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                cg::BitmapInfo::byteOrder32Little),
                           bytes->data(), std::make_shared<const std::shared_ptr<const std::vector<std::uint8_t>>>(bytes));
}

// A new image over `bytes` kept as tiles after `previous`, once the
// settling thread has made its table.
std::shared_ptr<const cg::Image> tiled(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                                       std::shared_ptr<const cg::Image> previous) {
    auto image = imageOver(bytes);
    image->keepAsTiles(std::move(previous));
    cg::TiledPixels::finishSettling();
    return image;
}

std::function<void()> restore(bool warm) {
    auto image = tiled(bytesOf(false), nullptr);
    image->setWarm(warm);
    return [image] {
        image->releasePixels();
        cg::TiledPixels::finishSettling();
        benchmark::DoNotOptimize(image->data().data());
    };
}

std::function<void()> add(bool wholePicture) {
    auto previous = tiled(bytesOf(false), nullptr);
    previous->releasePixels();
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(*bytesOf(wholePicture));
    if (!wholePicture) {
        // A face slider's reach: a disc's box of 800 × 800 pixels.
        for (std::size_t y = 1000; y < 1800; ++y)
            for (std::size_t x = 1200 * 4; x < 2000 * 4; ++x) (*bytes)[y * size.width * 4 + x] ^= 1;
    }
    std::shared_ptr<const std::vector<std::uint8_t>> edited = bytes;
    return [previous, edited] { benchmark::DoNotOptimize(tiled(edited, previous)->tiles()); };
}

std::function<void()> letGo() {
    auto bytes = bytesOf(true);
    auto previous = tiled(bytesOf(false), nullptr);
    return [previous, bytes] {
        auto image = tiled(bytes, previous);
        image->setWarm(true);  // copies, not compressed
        image->releasePixels();
        cg::TiledPixels::finishSettling();
    };
}

void registerPasses() {
    const auto pass = [](const std::string& name, std::function<std::function<void()>()> make) {
        qmbench::registerPass({.name = name, .sources = {size}, .make = [make](PixelSize, PixelSize) {
                                   return make();
                               }});
    };
    pass("history restore, warm entry", [] { return restore(true); });
    pass("history restore, cold entry", [] { return restore(false); });
    pass("history add, small region changed", [] { return add(false); });
    pass("history add, whole picture changed", [] { return add(true); });
    pass("history let go, whole picture own", [] { return letGo(); });
}

}  // namespace

int main(int argc, char** argv) { return qmbench::benchmarkMain(argc, argv, registerPasses); }
