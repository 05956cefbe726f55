// The three pipelines of the older move renderer. The canvas builds them and
// never draws with them; each pair draws the source quad as it comes.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

void move_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out, std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

void move_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
}

const Registration moveVertex("move_vertex", &move_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration moveFragment("move_fragment", &move_fragment, kQuadVaryings, {texture(0), sampler(0)});
const Registration moveVertex2("move_vertex2", &move_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration moveFragment2("move_fragment2", &move_fragment, kQuadVaryings, {texture(0), sampler(0)});
const Registration moveVertex3("move_vertex3", &move_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration moveFragment3("move_fragment3", &move_fragment, kQuadVaryings, {texture(0), sampler(0)});

}  // namespace
}  // namespace qmshaders
