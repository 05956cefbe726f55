#include "platform/ui/ImageFiles/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <span>

#include "platform/cg/PixelStorage.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace ui {
namespace {

// The most the codec may hold besides the bitmap: the largest image allowed
// at 8 bytes a pixel (a progressive file's coefficients take 6 at most).
constexpr std::uint64_t maxCodecBytes = ImageDecoder::maxPixelCount * 8;

// What a broken file is refused with: the words Qt's reader used for it.
constexpr const char* cannotDecode = "The image cannot be decoded: Unable to read image data";

// libjpeg reports an error by calling error_exit, which must not return:
// it jumps back to decodeRows, which has nothing to unwind.
struct ErrorJump {
    jpeg_error_mgr manager;  // first: libjpeg sees only this
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

// Warnings (damaged entropy data, bytes between segments) are not printed:
// decoding goes on, as Qt's reader went on.
void quiet(j_common_ptr) {}

// libjpeg reads the file through the window: each refill hands it the bytes
// at hand from where it stopped, passing over the scans left out.
struct WindowSource {
    jpeg_source_mgr manager;  // first: libjpeg sees only this
    ByteWindow* window;
    std::uint64_t next;  // the file offset after the bytes handed over
    std::span<const JpegLayout::Range> leftOut;  // what is left of them, in file order
    bool ranOut;

    // `offset` moved past a scan left out that starts there.
    std::uint64_t passingOver(std::uint64_t offset) {
        while (!leftOut.empty() && leftOut.front().end <= offset) leftOut = leftOut.subspan(1);
        while (!leftOut.empty() && leftOut.front().start <= offset) {
            offset = leftOut.front().end;
            leftOut = leftOut.subspan(1);
        }
        return offset;
    }
    // How many bytes from `offset` on may be handed over in one piece.
    std::uint64_t untilLeftOut(std::uint64_t offset) const {
        return leftOut.empty() ? UINT64_MAX : leftOut.front().start - offset;
    }
};

WindowSource& sourceOf(j_decompress_ptr info) { return *reinterpret_cast<WindowSource*>(info->src); }

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean refill(j_decompress_ptr info) {
    WindowSource& source = sourceOf(info);
    source.next = source.passingOver(source.next);
    auto bytes = source.window->from(source.next);
    if (bytes.empty()) {
        // The survey saw the whole file: it has changed since, or cannot be read.
        source.ranOut = true;
        info->err->msg_code = JERR_INPUT_EOF;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    bytes = bytes.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), source.untilLeftOut(source.next))));
    source.manager.next_input_byte = bytes.data();
    source.manager.bytes_in_buffer = bytes.size();
    source.next += bytes.size();
    return TRUE;
}

void skip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    WindowSource& source = sourceOf(info);
    auto n = static_cast<std::uint64_t>(count);
    if (n <= source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += n;
        source.manager.bytes_in_buffer -= n;
        return;
    }
    n -= source.manager.bytes_in_buffer;
    source.manager.bytes_in_buffer = 0;
    // Counted in the bytes libjpeg sees, which leave out the scans left out.
    while (n > 0) {
        source.next = source.passingOver(source.next);
        const std::uint64_t step = std::min(n, source.untilLeftOut(source.next));
        source.next += step;
        n -= step;
    }
}

bool isInk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Inks as stored (C, M, Y, K, each 255 for none) to B, G, R, A, in place.
void inksToColours(JSAMPROW row, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x) {
        std::uint8_t* p = row + 4 * x;
        const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = static_cast<std::uint8_t>(y * k / 255);
        p[1] = static_cast<std::uint8_t>(m * k / 255);
        p[2] = static_cast<std::uint8_t>(c * k / 255);
        p[3] = 255;
    }
}

// One decode: what decodeRows reads and leaves. It lives outside the frame
// that may jump, so nothing in that frame needs unwinding.
struct Decode {
    jpeg_decompress_struct info;
    ErrorJump errors;
    WindowSource source;
    std::uint64_t width, height;
    unsigned reduction;
    bool leavesOutScans;
    std::shared_ptr<cg::PixelStorage> pixels;
    std::size_t bytesPerRow;
    bool sizeDiffers;
};

// Runs libjpeg from the header to the last row; false when it gave up.
// Only plain data lives in this frame (longjmp skips no destructor).
bool decodeRows(Decode& d) {
    if (setjmp(d.errors.jump)) return false;
    jpeg_read_header(&d.info, TRUE);
    if (d.info.image_width != d.width || d.info.image_height != d.height) {
        d.sizeDiffers = true;
        return false;
    }
    d.info.out_color_space = isInk(d.info.jpeg_color_space) ? JCS_CMYK : JCS_EXT_BGRA;
    d.info.scale_num = 1;
    d.info.scale_denom = d.reduction;
    // Qt's reader decoded with the same library at these settings (its
    // default quality): the pixels come out the same.
    d.info.dct_method = JDCT_ISLOW;
    d.info.do_fancy_upsampling = TRUE;
    // Smoothing guesses AC coefficients a progressive file has not given
    // yet; with its AC scans left out the decode reads only DC ones, which
    // are all there.
    if (d.leavesOutScans) d.info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 4) return false;
    d.bytesPerRow = static_cast<std::size_t>(d.info.output_width) * 4;
    d.pixels = cg::PixelStorage::allocateForOverwrite(d.bytesPerRow * d.info.output_height);
    if (!d.pixels) return false;
    const bool inks = d.info.out_color_space == JCS_CMYK;
    JSAMPROW rows[16];
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION first = d.info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, d.info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = d.pixels->data() + (first + i) * d.bytesPerRow;
        const JDIMENSION read = jpeg_read_scanlines(&d.info, rows, count);
        if (read == 0) return false;  // the source cannot suspend: not reached
        if (inks)
            for (JDIMENSION i = 0; i < read; ++i) inksToColours(rows[i], d.info.output_width);
    }
    return true;
}

}  // namespace

unsigned jpegReductionKeeping(std::uint64_t width, std::uint64_t height, std::uint64_t minWidth,
                              std::uint64_t minHeight) {
    for (const unsigned reduction : {8u, 4u, 2u})
        if ((width + reduction - 1) / reduction >= minWidth && (height + reduction - 1) / reduction >= minHeight)
            return reduction;
    return 1;
}

std::vector<JpegLayout::Range> jpegScansUnused(const JpegLayout& layout, unsigned reduction) {
    if (reduction != 8) return {};
    unsigned widest = 1, tallest = 1;
    for (const auto& c : layout.components) {
        widest = std::max(widest, c.horizontal);
        tallest = std::max(tallest, c.vertical);
    }
    // libjpeg-turbo doubles a component's inverse DCT size (from the one
    // pixel of an eighth) while its sampling divides the finest twice over
    // both ways, instead of upsampling it.
    const auto onePixelABlock = [&](const JpegLayout::Component& c) {
        return widest % (2 * c.horizontal) != 0 || tallest % (2 * c.vertical) != 0;
    };
    std::vector<JpegLayout::Range> unused;
    for (const auto& scan : layout.acScans)
        if (scan.component >= 0 &&
            onePixelABlock(layout.components[static_cast<std::size_t>(scan.component)]))
            unused.push_back(scan.bytes);
    return unused;
}

std::uint64_t jpegDecodeBytes(const JpegLayout& layout, std::uint64_t width, std::uint64_t height,
                              unsigned reduction) {
    unsigned widest = 1, tallest = 1;
    for (const auto& c : layout.components) {
        widest = std::max(widest, c.horizontal);
        tallest = std::max(tallest, c.vertical);
    }
    const auto roundUp = [](std::uint64_t n, std::uint64_t step) { return (n + step - 1) / step * step; };
    // libjpeg's whole-picture coefficients: 64 of 2 bytes a block, each
    // component's blocks rounded up to whole units of its sampling.
    std::uint64_t coefficients = 0;
    if (layout.keepsAllCoefficients) {
        for (const auto& c : layout.components) {
            const std::uint64_t across = (width * c.horizontal + 8 * widest - 1) / (8 * widest),
                                down = (height * c.vertical + 8 * tallest - 1) / (8 * tallest);
            coefficients += roundUp(across, c.horizontal) * roundUp(down, c.vertical) * 64 * 2;
        }
    }
    const std::uint64_t outputWidth = (width + reduction - 1) / reduction,
                        outputHeight = (height + reduction - 1) / reduction;
    // Its rows of samples for each component (a few groups of up to 32
    // rows, upsampled and converted), its tables, and the read window.
    const std::uint64_t working = roundUp(outputWidth, 32) * 4 * 32 * 4 * layout.components.size() +
                                  2 * 1024 * 1024 + ByteWindow::windowCount * ByteWindow::capacity;
    return outputWidth * outputHeight * 4 + coefficients + working;
}

JpegDecode decodeJpeg(ByteWindow& file, std::uint64_t width, std::uint64_t height, unsigned reduction,
                      std::span<const JpegLayout::Range> leftOut) {
    auto d = std::make_unique<Decode>();
    d->width = width;
    d->height = height;
    d->reduction = reduction;
    d->leavesOutScans = !leftOut.empty();
    d->info.err = jpeg_std_error(&d->errors.manager);
    d->errors.manager.error_exit = jumpOnError;
    d->errors.manager.output_message = quiet;
    jpeg_create_decompress(&d->info);
    d->source = {.manager = {.next_input_byte = nullptr,
                             .bytes_in_buffer = 0,
                             .init_source = startSource,
                             .fill_input_buffer = refill,
                             .skip_input_data = skip,
                             .resync_to_restart = jpeg_resync_to_restart,
                             .term_source = endSource},
                 .window = &file,
                 .next = 0,
                 .leftOut = leftOut,
                 .ranOut = false};
    d->info.src = &d->source.manager;
    // A backstop should the codec ask for more than the survey's caps allow.
    d->info.mem->max_memory_to_use = static_cast<long>(maxCodecBytes);
    const bool decoded = decodeRows(*d);
    const JDIMENSION outWidth = d->info.output_width, outHeight = d->info.output_height;
    jpeg_destroy_decompress(&d->info);
    if (d->source.ranOut) return {nullptr, "The image file is truncated: it ends before its end-of-image marker."};
    if (d->sizeDiffers)
        return {nullptr, "The image file is damaged: its decoder reads another size than its header gives."};
    if (!decoded) return {nullptr, cannotDecode};
    const std::shared_ptr<cg::PixelStorage> pixels = std::move(d->pixels);
    return {cg::Image::wrap(outWidth, outHeight, 8, 32, d->bytesPerRow, cg::ColorSpace::deviceRGB(),
                            cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                 cg::BitmapInfo::byteOrder32Little),
                            pixels->data(), pixels),
            {}};
}

}  // namespace ui
