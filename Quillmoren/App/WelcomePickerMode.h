#pragma once

namespace quillmoren {

// The picker the photo-choice screen opened last.
enum class WelcomePickerMode { none, gallery, camera };

}  // namespace quillmoren
