#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/ViewQuadResources.h"

namespace quillmoren {

// The fields of a renderer of one colour adjustment, and nothing else: no
// operation. Made for a Metal view, it takes the view's objects and the
// quad's data; its sampler, buffers and pipeline stay absent until someone
// sets them. `Kind` only tells the five apart.
template <class Kind>
struct FieldOnlyRenderer : ViewQuadResources {
    using ViewQuadResources::ViewQuadResources;

    std::shared_ptr<mtl::RenderPipelineState> pipelineState;
};

using BrightnessRendererNew = FieldOnlyRenderer<struct BrightnessRendererNewKind>;
using ContrastRendererNew = FieldOnlyRenderer<struct ContrastRendererNewKind>;
using SaturationRendererNew = FieldOnlyRenderer<struct SaturationRendererNewKind>;
using ShadowsRendererNew = FieldOnlyRenderer<struct ShadowsRendererNewKind>;
using HighlightsRendererNew = FieldOnlyRenderer<struct HighlightsRendererNewKind>;

}  // namespace quillmoren
