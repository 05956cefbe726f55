#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// What the JPEG survey reads of a file's frame and scans for its decoder:
// enough to work out the memory a decode takes before it starts, and which
// scans a decode at an eighth of the size can leave out.
struct JpegLayout {
    // A colour component: its id in the file and its sampling factors (1 to
    // 4 each).
    struct Component {
        unsigned id = 0;
        unsigned horizontal = 1, vertical = 1;
    };
    // A stretch of the file, from `start` up to `end`.
    struct Range {
        std::uint64_t start = 0, end = 0;
    };
    // A progressive scan of AC coefficients only, from its marker to the
    // end of its entropy-coded data, and the component it holds (an index
    // into `components`; -1 for none or several, which a decoder refuses).
    struct AcScan {
        Range bytes;
        int component = -1;
    };

    std::vector<Component> components;
    // The decoder holds the coefficients of the whole picture while it
    // reads: a progressive file, or one whose first scan leaves out a
    // component.
    bool keepsAllCoefficients = false;
    // A progressive file's AC scans in file order; none when the file has no
    // DC scan (a decode then needs them all).
    std::vector<AcScan> acScans;
};

}  // namespace ui
