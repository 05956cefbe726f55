#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/MemoryBudget.h"

namespace ui {

// What a decode is asked for: the whole picture, or its thumbnail for a
// tile `thumbnailSide` pixels square, whose memory comes out of a budget.
struct DecodeRequest {
    struct Size {
        std::uint64_t width = 0, height = 0;
    };

    std::uint32_t thumbnailSide = 0;  // 0: the whole picture
    MemoryBudget* budget = nullptr;   // a thumbnail's; none for a whole picture

    bool isThumbnail() const { return thumbnailSide != 0; }
    // The size a picture of `stored` pixels comes out at: its own, or its
    // thumbnail's (see ImageDecoder::decodeThumbnailFile).
    Size outputSize(Size stored) const;
    // Takes the `bytes` a decode needs from the budget into `hold` (nothing
    // is taken without one); what to give instead when they cannot be had:
    // the decode waits for memory, or could never have that much.
    std::optional<ImageDecodeResult> reserve(std::uint64_t bytes,
                                             std::optional<MemoryBudget::Hold>& hold) const;
};

}  // namespace ui
