/*
 * Works out what a decode request produces and reserves its memory. outputSize scales a stored
 * size for a thumbnail, and reserve takes the decode's bytes from the request's budget. Each gives
 * a result that a thumbnail decode either goes ahead with or returns in place of an image.
 */
#include "platform/ui/ImageFiles/DecodeRequest.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {
namespace {

// Rounds up to whole millions of bytes, so 1 byte reads "1 MB" and 1,000,001 bytes read "2 MB".
std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + 999'999) / 1'000'000) + " MB";
}

}  // namespace

DecodeRequest::Size DecodeRequest::outputSize(Size stored) const {
    if (!isThumbnail()) return stored;
    const double w = static_cast<double>(stored.width), h = static_cast<double>(stored.height),
                 side = thumbnailSide;
    // The smallest of the three limits wins. For 4000 × 3000 at side 256 they are 1, 0.0853 and
    // 0.256, so the factor 0.0853 gives 341 × 256.
    const double factor = std::min({1.0, side / std::min(w, h), 4 * side / std::max(w, h)});
    return {std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::lround(w * factor))),
            std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::lround(h * factor)))};
}

std::optional<ImageDecodeResult> DecodeRequest::reserve(std::uint64_t bytes,
                                                        std::optional<MemoryBudget::Hold>& hold) const {
    // Without a budget nothing is reserved and the decode goes ahead with `hold` left empty.
    if (!budget) return std::nullopt;
    // A request larger than the budget ever grants is refused outright. It carries no waited-for
    // bytes, so the caller does not ask again.
    if (bytes > budget->largestRequest()) {
        return ImageDecodeResult{nullptr, "The image is too large to make its thumbnail: that takes " +
                                              megabytes(bytes) + " of memory (at most " +
                                              megabytes(budget->largestRequest()) + ")."};
    }
    hold = budget->tryTake(bytes);
    // An empty optional means go ahead. The hold keeps the bytes taken until it is dropped.
    if (hold) return std::nullopt;
    // Passing `bytes` as bytesWaitedFor marks the result as waiting for memory rather than failed.
    return ImageDecodeResult{nullptr, "The thumbnail waits for memory that other thumbnails hold.", bytes};
}

}  // namespace ui
