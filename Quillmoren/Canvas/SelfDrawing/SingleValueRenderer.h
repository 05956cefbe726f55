#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/SingleChangeRenderer.h"

namespace quillmoren {

// A single-change renderer of one colour adjustment: its effect pass sends
// `value` as one 32-bit float in fragment bytes 0. Each adjustment names its
// pipeline field and its shader function.
class SingleValueRenderer : public SingleChangeRenderer {
public:
    SingleValueRenderer(Token token, mtk::View& view, const char* fragmentFunction, double restingValue)
        : SingleChangeRenderer(token, view), value(restingValue), fragmentFunction_(fragmentFunction) {}

    // Starts at the value that changes nothing.
    double value;

protected:
    void setup() override;
    void encodeEffect(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::Texture>& texture) override;
    std::shared_ptr<mtl::RenderPipelineState> effectPipeline() override { return pipelineField(); }
    // The adjustment's own pipeline field.
    virtual std::shared_ptr<mtl::RenderPipelineState>& pipelineField() = 0;

private:
    const char* fragmentFunction_;
};

}  // namespace quillmoren
