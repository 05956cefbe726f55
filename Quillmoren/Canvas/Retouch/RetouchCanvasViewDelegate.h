#pragma once

#include "Quillmoren/Canvas/Retouch/RetouchImageViewDelegate.h"

namespace quillmoren {

// What the retouch canvas tells the editor: the image view's four
// availability reports, passed on unchanged, and its scrolls and zooms.
class RetouchCanvasViewDelegate : public RetouchImageViewDelegate {
public:
    virtual void retouchCanvasViewDidScroll() = 0;
    virtual void retouchCanvasViewDidZoom() = 0;
};

}  // namespace quillmoren
