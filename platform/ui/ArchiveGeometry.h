#pragma once

#include <string>

#include "platform/cg/Geometry.h"
#include "platform/ns/Coder.h"

namespace ui {

// Rectangles in a keyed archive: the four numbers under key + ".x", ".y",
// ".width" and ".height". A rectangle never encoded decodes as zero.
void encode(ns::Coder& coder, const cg::Rect& rect, const std::string& key);
cg::Rect decodeRect(const ns::Coder& coder, const std::string& key);

}  // namespace ui
