/*
 * Holds the steps every textured-quad renderer shares: building a blended pipeline, fitting the
 * quad's four positions to a target by aspect, describing a cleared pass, and encoding one indexed
 * draw into a new command buffer. Renderers fit their vertex buffer first, then hand buffers,
 * pipeline, source and uniforms to encodeQuadPass, and commit the result themselves.
 */
#include "Quillmoren/Canvas/Renderers/QuadPass.h"

#include <cstring>

namespace quillmoren::quad {

std::shared_ptr<mtl::RenderPipelineState> makePipelineState(const ContextRenderer& context,
                                                            const std::string& vertexFunction,
                                                            const std::string& fragmentFunction,
                                                            bool blendAlpha) {
    return makePipelineState(*context.device, *context.library, context.pixelFormat, context.sampleCount,
                             vertexFunction, fragmentFunction, blendAlpha);
}

std::shared_ptr<mtl::RenderPipelineState> makePipelineState(mtl::Device& device, const mtl::Library& library,
                                                            mtl::PixelFormat pixelFormat, std::size_t sampleCount,
                                                            const std::string& vertexFunction,
                                                            const std::string& fragmentFunction,
                                                            bool blendAlpha) {
    mtl::RenderPipelineDescriptor descriptor;
    descriptor.sampleCount = sampleCount;
    auto& attachment = descriptor.colorAttachments[0];
    attachment.pixelFormat = pixelFormat;
    // Colour is always blended source-over by source alpha. Alpha gets the same factors only when
    // asked; otherwise it keeps the descriptor's own factors.
    attachment.isBlendingEnabled = true;
    attachment.sourceRGBBlendFactor = mtl::BlendFactor::sourceAlpha;
    attachment.destinationRGBBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    if (blendAlpha) {
        attachment.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
        attachment.destinationAlphaBlendFactor = mtl::BlendFactor::oneMinusSourceAlpha;
    }
    descriptor.vertexFunction = library.makeFunction(vertexFunction);
    descriptor.fragmentFunction = library.makeFunction(fragmentFunction);
    return device.makeRenderPipelineState(descriptor);
}

void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                 double targetHeight) {
    // Example: a 1000×500 source (r = 2) into an 800×800 target (t = 1) takes the else branch, so
    // sy = 400/800 = 0.5 and the quad spans the full width and half the height. A 500×1000 source
    // gives sx = 0.5 instead.
    const double r = sourceWidth / sourceHeight;
    const double t = targetWidth / targetHeight;
    double sx = 1, sy = 1;
    // A target at least as wide for its height as the source keeps the full height and narrows x;
    // otherwise it keeps the full width and narrows y.
    if (t >= r) {
        sx = r * targetHeight / targetWidth;
    } else {
        sy = (targetWidth / r) / targetHeight;
    }
    writeVertices(buffer, static_cast<float>(sx), static_cast<float>(sy));
}

void writeVertices(mtl::Buffer& buffer, float sx, float sy) {
    const Float2 positions[4] = {{-sx, sy}, {-sx, -sy}, {sx, -sy}, {sx, sy}};
    // A buffer too short for four points is left untouched rather than overrun.
    if (buffer.length() < sizeof positions) return;
    std::memcpy(buffer.contents(), positions, sizeof positions);
}

mtl::RenderPassDescriptor passDescriptor(std::shared_ptr<mtl::Texture> texture, const ui::Color& clearColor) {
    double red = 0, green = 0, blue = 0, alpha = 0;
    clearColor.getRed(red, green, blue, alpha);
    mtl::RenderPassDescriptor descriptor;
    auto& attachment = descriptor.colorAttachments[0];
    attachment.texture = std::move(texture);
    attachment.loadAction = mtl::LoadAction::clear;
    attachment.storeAction = mtl::StoreAction::store;
    attachment.clearColor = {red, green, blue, alpha};
    return descriptor;
}

mtl::Viewport flippedViewport(const mtl::Texture& target) {
    const double width = static_cast<double>(target.width()), height = static_cast<double>(target.height());
    // The origin at the bottom with a negative height turns y over, so rows land in the source's
    // order; depth spans 0 to 1.
    return {0, height, width, -height, 0, 1};
}

Float2 sizeOf(const mtl::Texture& texture) {
    return {static_cast<float>(texture.width()), static_cast<float>(texture.height())};
}

cg::Size fitSizeOf(const ca::MetalDrawable& drawable) {
    if (const auto layer = drawable.layer()) return layer->drawableSize();
    const auto& texture = drawable.texture();
    return {static_cast<double>(texture->width()), static_cast<double>(texture->height())};
}

EncodedPass encodeQuadPass(const ContextRenderer& context, const QuadPass& pass) {
    // A missing queue is treated like a queue that gives no buffer.
    auto commandBuffer = context.commandQueue ? context.commandQueue->makeCommandBuffer() : nullptr;
    if (!commandBuffer || !pass.pipeline || !pass.indexBuffer) return {};
    auto encoder = commandBuffer->makeRenderCommandEncoder(pass.descriptor);
    // The command buffer is still returned, with drawn false, so callers can tell a failed encoder
    // apart from having nothing to encode.
    if (!encoder) return {std::move(commandBuffer), false};
    if (pass.viewport) encoder->setViewport(*pass.viewport);
    encoder->setRenderPipelineState(pass.pipeline);
    // The slots are fixed: positions at vertex buffer 0, coordinates at 1 and the optional source
    // size at vertex bytes 2. The sampler and the texture both use fragment index 0.
    encoder->setVertexBuffer(pass.vertexBuffer, 0, 0);
    encoder->setVertexBuffer(pass.coordBuffer, 0, 1);
    if (pass.sourceSize) encoder->setVertexBytes(&*pass.sourceSize, sizeof(Float2), 2);
    encoder->setFragmentSamplerState(context.samplerState, 0);
    encoder->setFragmentTexture(pass.source, 0);
    pass.uniforms.forEachSlot([&](std::size_t index, const std::byte* bytes, std::size_t length) {
        encoder->setFragmentBytes(bytes, length, index);
    });
    // The count comes from the fixed quad::indices: six indices for the two triangles (0,1,2) and
    // (0,2,3), not the index buffer's length.
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), mtl::IndexType::uint16,
                                   pass.indexBuffer, 0);
    encoder->endEncoding();
    return {std::move(commandBuffer), true};
}

}  // namespace quillmoren::quad
