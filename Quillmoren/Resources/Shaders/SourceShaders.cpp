// The functions that draw the source quad as it comes, sampling the source at
// the interpolated coordinate: the texture renderer's, the loupe's (its
// rectangle is chosen by the texture coordinates, and the part beyond the
// image reads the sampler's transparent black), and those of the mirror and
// older move renderers, whose pipelines the canvas builds and never draws with,
// and the plain pass of the self-drawing renderers.
#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

QM_VECTORISED void source_fragment(const Arguments& args, const FragmentSpan* spans, int spanCount,
                                   std::uint32_t* out) {
    forEachSpan(spans, spanCount, out, [&](const FragmentSpan& span, std::uint32_t* pixels) {
        mtl::shader::sampleLine(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                                span.step[1], span.count, WordSink{pixels});
    });
}

Registration sourceFragment(const char* name) {
    return Registration(name, &source_fragment, kQuadVaryings, {texture(0), sampler(0)});
}

const Registration textureVertex = quadVertexFunction("texture_vertex");
const Registration textureFragment = sourceFragment("texture_fragment");
const Registration regionVertex = quadVertexFunction("region_vertex");
const Registration regionFragment = sourceFragment("region_fragment");
const Registration mirrorVertex = quadVertexFunction("mirror_vertex");
const Registration mirrorFragment = sourceFragment("mirror_fragment");
const Registration moveVertex = quadVertexFunction("move_vertex");
const Registration moveFragment = sourceFragment("move_fragment");
const Registration moveVertex2 = quadVertexFunction("move_vertex2");
const Registration moveFragment2 = sourceFragment("move_fragment2");
const Registration moveVertex3 = quadVertexFunction("move_vertex3");
const Registration moveFragment3 = sourceFragment("move_fragment3");
// The plain pass of the renderers that draw themselves into a Metal view.
const Registration viewTextureFragment = sourceFragment("view_texture_fragment");

}  // namespace
}  // namespace qmshaders
