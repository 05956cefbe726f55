/*
 * Maps each crop format to its width-to-height ratio. Fixed formats return constants, "Phone"
 * derives its ratio from the screen, and "Free" returns none so that the crop stays freely
 * resizable.
 */
#include "Quillmoren/App/CropType.h"

#include "platform/ui/Screen.h"

namespace quillmoren {

std::optional<double> ratio(CropType type) {
    switch (type) {
        case CropType::aspect_free: return std::nullopt;
        case CropType::aspect_1_1: return 1.0;
        case CropType::aspect_2_3: return 2.0 / 3.0;
        case CropType::aspect_3_2: return 3.0 / 2.0;
        case CropType::aspect_3_4: return 0.75;
        case CropType::aspect_4_3: return 4.0 / 3.0;
        case CropType::aspect_4_5: return 0.8;
        case CropType::aspect_5_4: return 1.25;
        case CropType::aspect_phone: {
            // The bounds are read at every call. For example, a 390 × 844 screen gives 390 / 844 ≈
            // 0.462.
            const cg::Rect screen = ui::Screen::main().bounds();
            return screen.size.width / screen.size.height;
        }
        case CropType::aspect_cover: return 1000.0 / 371.0;
    }
    // This is reached only for a value outside the listed enumerators, which is treated like
    // "Free".
    return std::nullopt;
}

}  // namespace quillmoren
