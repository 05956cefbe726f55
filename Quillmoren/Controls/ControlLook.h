#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ca/Layer.h"
#include "platform/ca/ShapeLayer.h"
#include "platform/ui/Color.h"

namespace quillmoren {

// The look that every on-canvas control shares. A colour or knob image
// missing from the asset catalogue leaves its layer without it.

// The accent colour of every outline, line and ring.
std::optional<ui::Color> accentColor();
// The accent at alpha 0.4, the fill shown while a control is held.
std::optional<ui::Color> accentHighlightColor();
// A knob image from the asset catalogue as layer contents.
void setKnobImage(ca::Layer& layer, const std::string& name);
// The round knob of the head, eye, breast and lips outlines: the diagonal
// knob image on a white disc `side` points across.
void setRoundKnob(ca::Layer& thumb, double side);
// An outline drawn by a shape layer: stroked 3 points wide in `color`, not filled.
void setOutlineStroke(ca::ShapeLayer& outline, const std::optional<ui::Color>& color);
// A side line or curve of an outline: the outline stroke with round caps.
void setSideLineStroke(ca::ShapeLayer& line, const std::optional<ui::Color>& color);
// Runs `changes` in a transaction with implicit animations disabled, so the
// layers jump to their new values.
void withoutAnimation(const std::function<void()>& changes);

}  // namespace quillmoren
