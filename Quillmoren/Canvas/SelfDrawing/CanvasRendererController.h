/*
 * Keeps the self-drawing renderers alive in one place. Each field is a shared_ptr, so the
 * controller shares ownership with any other holder, and a renderer is released only once every
 * holder drops it. The constructor sets only the general `renderer`; every other field starts
 * empty until assigned. Renderers hold their data source weakly, so keeping them here keeps no
 * data source alive.
 */
#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/AdjustRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/BrightnessRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/ContrastRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/DarkcircleRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/DetailsRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/EyeColorRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/GrowRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/HeadRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/HighlightsRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/HipsRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/MoveRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"
#include "Quillmoren/Canvas/SelfDrawing/SaturationRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/ShadowsRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/ShrinkRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/SmoothRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/SpotHealRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/WaisRenderer.h"
#include "Quillmoren/Canvas/SelfDrawing/WhitenRenderer.h"

namespace quillmoren {

// Holds one renderer of each kind, strongly, and lets them go when it goes.
// Only `renderer` is always there.
class CanvasRendererController {
public:
    // Takes the pointer by value and moves it into the field, so a caller passing an rvalue hands
    // over its reference without an extra count.
    explicit CanvasRendererController(std::shared_ptr<Renderer> renderer) : renderer(std::move(renderer)) {}

    // The one field set at construction; it holds whatever pointer was passed, an empty one
    // included.
    std::shared_ptr<Renderer> renderer;
    // The move renderer keeps its result textures across frames, so holding it here keeps its
    // accumulated moves.
    std::shared_ptr<MoveRenderer> moveRenderer;
    // Shrink and grow are brush renderers: they draw every frame, the effect or the plain texture
    // by `shouldApplyEffect`.
    std::shared_ptr<ShrinkRenderer> shrinkRenderer;
    std::shared_ptr<GrowRenderer> growRenderer;
    std::shared_ptr<TallRenderer> tallRenderer;
    std::shared_ptr<SlimRenderer> slimRenderer;
    // A single-change renderer that draws only after its `hasChanges` is set.
    std::shared_ptr<HeadRenderer> headRenderer;
    std::shared_ptr<WaisRenderer> waistRenderer;
    std::shared_ptr<HipsRenderer> hipsRenderer;
    // These five, through `details`, hold renderers that draw only the plain frame.
    std::shared_ptr<SpotHealRenderer> spotHeal;
    std::shared_ptr<SmoothRenderer> smooth;
    std::shared_ptr<DarkcircleRenderer> darkcircle;
    std::shared_ptr<EyeColorRenderer> eyeColor;
    std::shared_ptr<WhitenRenderer> whiten;
    std::shared_ptr<DetailsRenderer> details;
    std::shared_ptr<AdjustRenderer> adjustRenderer;
    std::shared_ptr<BrightnessRenderer> brightnessRenderer;
    // Contrast, saturation, shadows and highlights are single-value renderers: each draws once per
    // setting of its `hasChanges`, with its `value`.
    std::shared_ptr<ContrastRenderer> contrastRenderer;
    std::shared_ptr<SaturationRenderer> saturationRenderer;
    std::shared_ptr<ShadowsRenderer> shadowsRenderer;
    std::shared_ptr<HighlightsRenderer> highlightRenderer;
};

}  // namespace quillmoren
