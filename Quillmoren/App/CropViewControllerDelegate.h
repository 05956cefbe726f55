#pragma once

namespace quillmoren {

class CropViewController;

// The crop screen's presenter. The crop screen only checks that it still
// exists before Close dismisses the crop flow; it never calls it.
class CropViewControllerDelegate {
public:
    virtual ~CropViewControllerDelegate() = default;
    virtual void cropViewControllerDidClose(CropViewController& controller) = 0;
};

}  // namespace quillmoren
