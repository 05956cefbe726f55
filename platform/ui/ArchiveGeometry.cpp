/*
 * Writes a rectangle as four doubles under dotted subkeys of one key and reads the same four back;
 * key "frame" uses "frame.x", "frame.y", "frame.width" and "frame.height".
 */
#include "platform/ui/ArchiveGeometry.h"

namespace ui {

void encode(ns::Coder& coder, const cg::Rect& rect, const std::string& key) {
    coder.encode(rect.origin.x, key + ".x");
    coder.encode(rect.origin.y, key + ".y");
    coder.encode(rect.size.width, key + ".width");
    coder.encode(rect.size.height, key + ".height");
}

cg::Rect decodeRect(const ns::Coder& coder, const std::string& key) {
    return {coder.decodeDouble(key + ".x"), coder.decodeDouble(key + ".y"), coder.decodeDouble(key + ".width"),
            coder.decodeDouble(key + ".height")};
}

}  // namespace ui
