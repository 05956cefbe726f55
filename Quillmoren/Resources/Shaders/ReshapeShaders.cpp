// The mesh warp of the move brush: a dense grid of triangles whose vertices
// the brush pushes along the finger, drawn with the source's texture
// coordinates so the image is always resampled once from the source.
#include <algorithm>
#include <cmath>

#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

// One grid vertex: where it is drawn (pixels of the grid's box, y down) and
// where the source is sampled.
constexpr std::size_t kVertexSize = 16;

// The content under the brush's centre moves by this share of the finger's
// motion. Content caught with a grip of 1 would ride along for the whole
// stroke while its surroundings fall behind, stretching and then folding the
// grid's cells on long drags; with a firm but slipping grip the brush slides
// over the image, and a straight drag of any length folds nothing.
constexpr float kGrip = 0.8f;

// A brush step moves content by at most this fraction of the radius at a
// time; longer motions are split into equal sub-steps along the finger's
// path. With the fall-off and the border ramp below, the displacement field
// of one sub-step then changes by less than 0.9 of a pixel per pixel, so each
// sub-step is a one-to-one map of the image onto itself.
constexpr float kMaxStepFraction = 0.25f;
constexpr int kMaxSteps = 32;

// Fall-off of the displacement with distance: 1 at the centre, 0 with zero
// slope at the radius, from the squared distance in units of the radius.
inline float falloff(float distance2) {
    const float q = 1.0f - distance2;
    return q > 0.0f ? q * q : 0.0f;
}

// Lets a vertex move towards or away from a border only in proportion to how
// far it is from it (in units of the radius): 0 on the border, rising with
// zero slope to 1 one radius inside. Border vertices so only slide along
// their border and the grid always covers its box.
inline float borderRamp(float distance) {
    if (distance >= 1.0f) return 1.0f;
    if (distance <= 0.0f) return 0.0f;
    const float q = 1.0f - distance;
    return 1.0f - q * q;
}

// Buffer 0: the vertices; then GridUpdateUniforms.
void update_grid_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto uniforms = loadUniforms<GridUpdateUniforms>(args);
    const float2 touch = uniforms.touch, move = uniforms.move;
    const float radius = uniforms.radius;
    const std::uint32_t count = std::min<std::size_t>(uniforms.count, vertices.length / kVertexSize);
    const float4 box = uniforms.box;

    float dx = move.x - touch.x, dy = move.y - touch.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(radius > 0.0f) || !(length > 0.0f) || !std::isfinite(length) || !std::isfinite(radius)) return;
    int steps = static_cast<int>(std::ceil(length / (kMaxStepFraction * radius)));
    if (steps > kMaxSteps) {
        // A jump longer than the brush can carry in one event moves as far as it can.
        const float scale = static_cast<float>(kMaxSteps) * kMaxStepFraction * radius / length;
        dx *= scale;
        dy *= scale;
        steps = kMaxSteps;
    }
    const float stepX = dx / static_cast<float>(steps), stepY = dy / static_cast<float>(steps);
    const float pushX = stepX * kGrip, pushY = stepY * kGrip;
    const float inverseRadius = 1.0f / radius, inverseRadius2 = inverseRadius * inverseRadius;
    // Only vertices within one radius of the path can move.
    const float reachX0 = std::min(touch.x, touch.x + dx) - radius, reachX1 = std::max(touch.x, touch.x + dx) + radius;
    const float reachY0 = std::min(touch.y, touch.y + dy) - radius, reachY1 = std::max(touch.y, touch.y + dy) + radius;

    const std::uint32_t end = std::min(grid.first + grid.count, count);
    for (std::uint32_t i = grid.first; i < end; ++i) {
        const std::size_t offset = std::size_t{i} * kVertexSize;
        float2 p = vertices.load<float2>(offset);
        if (p.x <= reachX0 || p.x >= reachX1 || p.y <= reachY0 || p.y >= reachY1) continue;
        bool moved = false;
        for (int s = 0; s < steps; ++s) {
            const float cx = touch.x + stepX * static_cast<float>(s), cy = touch.y + stepY * static_cast<float>(s);
            const float ox = p.x - cx, oy = p.y - cy;
            const float weight = falloff((ox * ox + oy * oy) * inverseRadius2);
            if (weight == 0.0f) continue;
            const float rampX = borderRamp(std::min(p.x - box.x, box.z - p.x) * inverseRadius);
            const float rampY = borderRamp(std::min(p.y - box.y, box.w - p.y) * inverseRadius);
            p.x += pushX * weight * rampX;
            p.y += pushY * weight * rampY;
            moved = true;
        }
        if (moved) vertices.store(offset, p);
    }
}

// Buffer 0: the vertices; buffer 1: their positions as built; then
// GridResetUniforms. Texture coordinates are left alone.
void reset_grid_kernel(const Arguments& args, const GridSpan& grid) {
    const auto& vertices = args.buffers[0];
    const auto& originals = args.buffers[1];
    const std::size_t count = std::min({std::size_t{loadUniforms<GridResetUniforms>(args).count},
                                        vertices.length / kVertexSize, originals.length / 8});
    const std::size_t end = std::min<std::size_t>(std::size_t{grid.first} + grid.count, count);
    for (std::size_t i = grid.first; i < end; ++i) vertices.store(i * kVertexSize, originals.load<float2>(i * 8));
}

// Buffer 0: the vertices; then GridDrawUniforms. Maps (0, 0) to the top-left
// corner of clip space and the source size to its bottom-right corner.
void reshape_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out,
                    std::uint32_t stride) {
    const auto& vertices = args.buffers[0];
    const auto size = loadUniforms<GridDrawUniforms>(args).sourceSize;
    const float sx = 2.0f / size.x, sy = 2.0f / size.y;
    for (std::uint32_t i = 0; i < count; ++i, out += stride) {
        const std::size_t offset = std::size_t{first + i} * kVertexSize;
        const auto p = vertices.load<float2>(offset);
        const auto c = vertices.load<float2>(offset + 8);
        out[0] = p.x * sx - 1.0f;
        out[1] = 1.0f - p.y * sy;
        out[2] = 0.0f;
        out[3] = 1.0f;
        out[4] = c.x;
        out[5] = c.y;
    }
}

// Texture 0: the source, read with the function's own linear clamp-to-zero
// sampler. The coordinate is kept within the centres of the edge texels so a
// warped edge never mixes in the transparent black beyond the image.
void reshape_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    const auto& source = args.textures[0];
    const float halfU = 0.5f / static_cast<float>(source.width), halfV = 0.5f / static_cast<float>(source.height);
    const float u0 = span.start[0], v0 = span.start[1], du = span.step[0], dv = span.step[1];
    const float last = static_cast<float>(span.count - 1);
    const float u1 = u0 + du * last, v1 = v0 + dv * last;
    const bool inside = std::min(u0, u1) >= halfU && std::max(u0, u1) <= 1.0f - halfU && std::min(v0, v1) >= halfV &&
                        std::max(v0, v1) <= 1.0f - halfV;
    if (inside) {
        mtl::shader::sampleSpan(source, mtl::shader::kLinearClampToZero, u0, v0, du, dv, span.count, out);
        return;
    }
    for (int i = 0; i < span.count; ++i) {
        const float f = static_cast<float>(i);
        const float u = std::clamp(u0 + du * f, halfU, 1.0f - halfU);
        const float v = std::clamp(v0 + dv * f, halfV, 1.0f - halfV);
        store(out[i], sampleVec(source, mtl::shader::kLinearClampToZero, u, v));
    }
}

const Registration updateGridKernel("update_grid_kernel", &update_grid_kernel,
                                    withUniforms<GridUpdateUniforms>({anyBuffer(0)}));
const Registration resetGridKernel("reset_grid_kernel", &reset_grid_kernel,
                                   withUniforms<GridResetUniforms>({anyBuffer(0), anyBuffer(1)}));
const Registration reshapeVertex("reshape_vertex", &reshape_vertex, 2,
                                 withUniforms<GridDrawUniforms>({perVertex(0, kVertexSize)}));
const Registration reshapeFragment("reshape_fragment", &reshape_fragment, 2, {texture(0)});

}  // namespace
}  // namespace qmshaders
