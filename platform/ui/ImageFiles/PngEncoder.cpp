#include "platform/ui/ImageFiles/PngEncoder.h"

#include <omp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <span>

namespace ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's lazy matcher with short hash chains: on photos a few percent
// larger than level 6, in a third of the time.
constexpr int kLevel = 4;
// Deflate's window: each band is primed with this much of what precedes it.
constexpr std::size_t kWindow = 32 * 1024;
constexpr std::size_t kSmallestBand = 256 * 1024;
constexpr std::size_t kLargestBand = 4 * 1024 * 1024;
// How much deflate output a band gives out at a time while it is compressed.
constexpr std::size_t kOutputStep = 16 * 1024;

// The bytes of a chunk that are not its data: length, type and CRC.
constexpr std::uint64_t kChunkFraming = 12;
// The file's bytes besides its IDAT chunks: signature, IHDR and IEND; and
// the zlib stream's header and Adler-32.
constexpr std::uint64_t kFraming = 8 + 25 + 12 + 2 + 4;

enum Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// One row of the file's samples (R, G, B and, when kept, A) from the pixels.
void rowSamples(const PngPixels& pixels, std::size_t y, std::uint8_t* to) {
    const std::uint8_t* from = pixels.data + y * pixels.bytesPerRow;
    if (pixels.keepAlpha) {
        for (std::size_t x = 0; x < pixels.width; ++x) {
            to[x * 4] = from[x * 4 + 2];
            to[x * 4 + 1] = from[x * 4 + 1];
            to[x * 4 + 2] = from[x * 4];
            to[x * 4 + 3] = from[x * 4 + 3];
        }
    } else {
        for (std::size_t x = 0; x < pixels.width; ++x) {
            to[x * 3] = from[x * 4 + 2];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4];
        }
    }
}

// How far a filtered byte is from zero, as libpng weighs its choice.
inline unsigned weight(std::uint8_t v) { return v < 128 ? v : 256u - v; }

unsigned weightOf(const std::uint8_t* bytes, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += weight(bytes[i]);
    return sum;
}

inline std::uint8_t paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters one row (`cur`, with `prev` the row above it, zeros for the first)
// the four ways, keeps the one whose bytes weigh least (the first of equals,
// in filter order, as libpng does) and writes its type byte and bytes.
void filterRow(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::size_t bpp,
               std::array<Bytes, 5>& scratch, std::uint8_t* out) {
    std::uint8_t* s = scratch[sub].data();
    std::uint8_t* u = scratch[up].data();
    std::uint8_t* a = scratch[average].data();
    std::uint8_t* p = scratch[paeth].data();
    for (std::size_t i = 0; i < bpp; ++i) {
        s[i] = cur[i];
        u[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
        a[i] = static_cast<std::uint8_t>(cur[i] - (prev[i] >> 1));
        p[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
    }
    for (std::size_t i = bpp; i < n; ++i) {
        const int left = cur[i - bpp], above = prev[i], corner = prev[i - bpp];
        s[i] = static_cast<std::uint8_t>(cur[i] - left);
        u[i] = static_cast<std::uint8_t>(cur[i] - above);
        a[i] = static_cast<std::uint8_t>(cur[i] - ((left + above) >> 1));
        p[i] = static_cast<std::uint8_t>(cur[i] - paethPredictor(left, above, corner));
    }
    const std::uint8_t* chosen = cur;
    std::uint8_t type = none;
    unsigned least = weightOf(cur, n);
    for (std::uint8_t f : {sub, up, average, paeth}) {
        const unsigned w = weightOf(scratch[f].data(), n);
        if (w < least) least = w, type = f, chosen = scratch[f].data();
    }
    out[0] = type;
    std::memcpy(out + 1, chosen, n);
}

// Rows `first` to `last` (inclusive), each with its filter type byte before
// it, into `out`. A row's filter needs only the unfiltered row above it, so
// any run of rows is filtered on its own.
void filterRows(const PngPixels& pixels, std::size_t first, std::size_t last, std::uint8_t* out) {
    const std::size_t bpp = pixels.keepAlpha ? 4 : 3, n = pixels.width * bpp;
    std::array<Bytes, 5> scratch;
    for (auto& buffer : scratch) buffer.resize(n);
    Bytes cur(n), prev(n, 0);
    if (first > 0) rowSamples(pixels, first - 1, prev.data());
    for (std::size_t y = first; y <= last; ++y, out += n + 1) {
        rowSamples(pixels, y, cur.data());
        filterRow(cur.data(), prev.data(), n, bpp, scratch, out);
        std::swap(cur, prev);
    }
}

// One band of the filtered bytes as raw deflate data, primed with the
// `primed` bytes before `band` (up to a window); a band that is not the last
// ends on a byte boundary (an empty stored block) without closing the
// stream. `grew` is told of the bytes as deflate gives them out and stops
// the band by answering false. Empty on failure or when stopped.
Bytes deflateBand(const std::uint8_t* band, std::size_t size, std::size_t primed, bool lastBand,
                  const std::function<bool(std::size_t)>& grew) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return {};
    Bytes out;
    bool ok = true;
    if (primed > 0) ok = deflateSetDictionary(&stream, band - primed, static_cast<uInt>(primed)) == Z_OK;
    if (ok) {
        out.resize(deflateBound(&stream, static_cast<uLong>(size)) + 64);
        stream.next_in = const_cast<Bytef*>(band);
        stream.avail_in = static_cast<uInt>(size);
        std::size_t produced = 0;
        // While input is left, deflate gives out its blocks a little output
        // at a time, which `grew` is told of; without a flush, so that the
        // stream is the one a single call gives. The band's end, with its
        // flush, has the whole room left, so that no second flush marker is
        // written.
        while (ok && stream.avail_in > 0) {
            stream.next_out = out.data() + produced;
            stream.avail_out = static_cast<uInt>(std::min(kOutputStep, out.size() - produced));
            const int result = deflate(&stream, Z_NO_FLUSH);
            const std::size_t before = produced;
            produced = static_cast<std::size_t>(stream.next_out - out.data());
            ok = (result == Z_OK || result == Z_BUF_ERROR) && grew(produced - before);
            if (produced == out.size()) out.resize(out.size() * 2);
            if (result == Z_BUF_ERROR) break;
        }
        for (; ok;) {
            stream.next_out = out.data() + produced;
            stream.avail_out = static_cast<uInt>(out.size() - produced);
            const int result = deflate(&stream, lastBand ? Z_FINISH : Z_SYNC_FLUSH);
            const std::size_t before = produced;
            produced = out.size() - stream.avail_out;
            ok = grew(produced - before);
            if (lastBand ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0))
                break;
            if (!ok || (result != Z_OK && result != Z_BUF_ERROR)) {
                ok = false;
                break;
            }
            out.resize(out.size() * 2);
        }
        out.resize(produced);
    }
    deflateEnd(&stream);
    return ok ? out : Bytes{};
}

void appendBigEndian(Bytes& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk of `type` whose data is the pieces one after another.
void appendChunk(Bytes& file, const char* type, std::initializer_list<std::span<const std::uint8_t>> pieces) {
    std::size_t length = 0;
    for (const auto& piece : pieces) length += piece.size();
    appendBigEndian(file, static_cast<std::uint32_t>(length));
    const auto* name = reinterpret_cast<const std::uint8_t*>(type);
    file.insert(file.end(), name, name + 4);
    uLong crc = crc32(0, name, 4);
    for (const auto& piece : pieces) {
        // zlib takes a null buffer as a request for the initial value.
        if (piece.empty()) continue;
        file.insert(file.end(), piece.begin(), piece.end());
        crc = crc32_z(crc, piece.data(), piece.size());
    }
    appendBigEndian(file, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PngPixels& pixels) {
    bool tooLarge = false;
    return encodePngWithin(pixels, std::numeric_limits<std::uint64_t>::max(), tooLarge);
}

std::vector<std::uint8_t> encodePngWithin(const PngPixels& pixels, std::uint64_t mostBytes, bool& tooLarge) {
    tooLarge = false;
    if (pixels.width == 0 || pixels.height == 0 || !pixels.data || pixels.width > 0x7FFFFFFF ||
        pixels.height > 0x7FFFFFFF || pixels.bytesPerRow < pixels.width * 4)
        return {};
    const std::size_t rowBytes = pixels.width * (pixels.keepAlpha ? 4 : 3) + 1;

    // Bands small enough to share out evenly, large enough that priming
    // costs little.
    const std::size_t total = pixels.height * rowBytes;
    const std::size_t wanted = total / (static_cast<std::size_t>(omp_get_max_threads()) * 4);
    const std::size_t bandSize = std::clamp(wanted, kSmallestBand, kLargestBand);
    const std::size_t bandCount = std::max<std::size_t>(1, (total + bandSize - 1) / bandSize);
    std::vector<Bytes> bands(bandCount);
    std::vector<uLong> checksums(bandCount);
    // The bytes of the file known so far: its framing and what the bands
    // have given out. Each band filters its own rows, so the first bands are
    // compressed soon after the start and a file too large for `mostBytes`
    // is told early.
    std::atomic<std::uint64_t> known{kFraming};
    std::atomic<bool> overflowed{known.load() > mostBytes};
#pragma omp parallel for schedule(dynamic, 1)
    for (long long b = 0; b < static_cast<long long>(bandCount); ++b) {
        if (overflowed.load(std::memory_order_relaxed)) continue;
        const auto i = static_cast<std::size_t>(b);
        const std::size_t begin = i * bandSize, end = std::min(total, begin + bandSize);
        // The rows the band and its priming fall in, filtered here.
        const std::size_t primed = std::min(kWindow, begin);
        const std::size_t firstRow = (begin - primed) / rowBytes, lastRow = (end - 1) / rowBytes;
        Bytes rows((lastRow - firstRow + 1) * rowBytes);
        filterRows(pixels, firstRow, lastRow, rows.data());
        const std::uint8_t* band = rows.data() + (begin - firstRow * rowBytes);
        // The band's chunk framing and its bytes so far are all in the file.
        const auto add = [&](std::size_t bytes) {
            if (known.fetch_add(bytes) + bytes > mostBytes) overflowed.store(true, std::memory_order_relaxed);
            return !overflowed.load(std::memory_order_relaxed);
        };
        if (!add(kChunkFraming)) continue;
        bands[i] = deflateBand(band, end - begin, primed, i + 1 == bandCount, add);
        checksums[i] = adler32_z(1, band, end - begin);
    }
    if (overflowed.load()) {
        tooLarge = true;
        return {};
    }
    uLong adler = 1;
    for (std::size_t i = 0; i < bandCount; ++i) {
        if (bands[i].empty()) return {};
        const std::size_t length = std::min(total, (i + 1) * bandSize) - i * bandSize;
        adler = adler32_combine(adler, checksums[i], static_cast<z_off_t>(length));
    }

    std::size_t size = 8 + 25 + 12;
    for (const auto& band : bands) size += band.size() + 12;
    Bytes file;
    file.reserve(size + 6);
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), std::begin(signature), std::end(signature));
    Bytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(pixels.width));
    appendBigEndian(header, static_cast<std::uint32_t>(pixels.height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(pixels.keepAlpha ? 6 : 2), 0, 0, 0});
    appendChunk(file, "IHDR", {header});
    // The zlib stream: its header (deflate, 32 KiB window, a fast level, as
    // zlib marks levels 2 to 5) before the first band, the combined Adler-32
    // after the last.
    static constexpr std::uint8_t zlibHeader[] = {0x78, 0x5E};
    static_assert((0x78 * 256 + 0x5E) % 31 == 0, "a zlib header's check bits");
    Bytes trailer;
    appendBigEndian(trailer, static_cast<std::uint32_t>(adler));
    for (std::size_t i = 0; i < bandCount; ++i) {
        const std::span<const std::uint8_t> before = i == 0 ? std::span<const std::uint8_t>(zlibHeader)
                                                            : std::span<const std::uint8_t>();
        const std::span<const std::uint8_t> after = i + 1 == bandCount ? std::span<const std::uint8_t>(trailer)
                                                                       : std::span<const std::uint8_t>();
        appendChunk(file, "IDAT", {before, bands[i], after});
    }
    appendChunk(file, "IEND", {});
    return file;
}

std::uint64_t pngSizeBound(std::size_t width, std::size_t height, bool keepAlpha) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t rowBytes = std::uint64_t(width) * (keepAlpha ? 4 : 3) + 1;
    if (height != 0 && rowBytes > most / 4 / height) return most;
    const std::uint64_t filtered = rowBytes * height;
    // Bands are never smaller than kSmallestBand. Deflate stores a block
    // that does not compress (16 Ki symbols and more at zlib's memory level
    // 8) with 5 bytes of framing, and a band ends with an empty stored
    // block: below a 2048th and 64 bytes a band.
    const std::uint64_t bands = filtered / kSmallestBand + 1;
    const std::uint64_t deflated = filtered + (filtered >> 11) + bands * 64;
    // Signature, IHDR, one IDAT per band, the zlib header and Adler-32, IEND.
    return kFraming + bands * kChunkFraming + deflated;
}

std::uint64_t pngSizeFloor(std::size_t width, std::size_t height, bool keepAlpha) {
    // Deflate's best: a match of 258 bytes in 2 bits, 1032 bytes a byte.
    constexpr std::uint64_t bestRatio = 1032;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // A picture whose bytes cannot be counted cannot be encoded either.
    if (width > most / 8) return most;
    const std::uint64_t rowBytes = std::uint64_t(width) * (keepAlpha ? 4 : 3) + 1;
    if (height != 0 && rowBytes > most / height) return most;
    // Signature, IHDR, one IDAT, the zlib header and Adler-32, IEND.
    return kFraming + kChunkFraming + rowBytes * height / bestRatio;
}

}  // namespace ui
