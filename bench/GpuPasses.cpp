// Full-size passes of the GPU stand-in against a memcpy of the target's bytes,
// on one thread and on every core, with the ratio printed after the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/mtl/Device.h"

namespace {

struct Quad {
    float x, y;
};

class Passes {
public:
    static Passes& shared() {
        static Passes passes;
        return passes;
    }

    std::shared_ptr<mtl::Texture> source;
    std::shared_ptr<mtl::Texture> fullTarget;
    std::shared_ptr<mtl::Texture> halfTarget;

    void draw(const std::shared_ptr<mtl::Texture>& target) {
        auto commandBuffer = queue_->makeCommandBuffer();
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = target;
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        pass.colorAttachments[0].storeAction = mtl::StoreAction::store;
        auto encoder = commandBuffer->makeRenderCommandEncoder(pass);
        const double h = static_cast<double>(target->height());
        encoder->setViewport({0, h, static_cast<double>(target->width()), -h, 0, 1});
        encoder->setRenderPipelineState(pipeline_);
        encoder->setVertexBuffer(positions_, 0, 0);
        encoder->setVertexBuffer(coords_, 0, 1);
        encoder->setFragmentSamplerState(sampler_, 0);
        encoder->setFragmentTexture(source, 0);
        encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, 6, mtl::IndexType::uint16, indices_, 0);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

private:
    Passes() {
        auto device = mtl::Device::systemDefault();
        queue_ = device->makeCommandQueue();
        auto library = device->makeDefaultLibrary();
        if (!library) {
            std::fprintf(stderr, "no shader library in the bundle\n");
            std::exit(1);
        }
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = library->makeFunction("texture_vertex");
        descriptor.fragmentFunction = library->makeFunction("texture_fragment");
        auto& attachment = descriptor.colorAttachments[0];
        attachment.pixelFormat = mtl::PixelFormat::bgra8Unorm;
        attachment.isBlendingEnabled = true;
        attachment.sourceRGBBlendFactor = attachment.sourceAlphaBlendFactor = mtl::BlendFactor::sourceAlpha;
        attachment.destinationRGBBlendFactor = attachment.destinationAlphaBlendFactor =
            mtl::BlendFactor::oneMinusSourceAlpha;
        pipeline_ = device->makeRenderPipelineState(descriptor);
        mtl::SamplerDescriptor samplerDescriptor;
        samplerDescriptor.minFilter = samplerDescriptor.magFilter = mtl::SamplerMinMagFilter::linear;
        samplerDescriptor.mipFilter = mtl::SamplerMipFilter::linear;
        samplerDescriptor.sAddressMode = samplerDescriptor.tAddressMode = mtl::SamplerAddressMode::clampToZero;
        sampler_ = device->makeSamplerState(samplerDescriptor);
        const Quad quad[] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
        const Quad coords[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        positions_ = device->makeBuffer(quad, sizeof quad);
        coords_ = device->makeBuffer(coords, sizeof coords);
        indices_ = device->makeBuffer(indices, sizeof indices);

        auto texture = [&](std::size_t w, std::size_t h) {
            auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false);
            d.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
            return device->makeTexture(d);
        };
        source = texture(4000, 3000);
        fullTarget = texture(4000, 3000);
        halfTarget = texture(2000, 1500);
        std::mt19937 random(1);
        std::vector<std::uint8_t> bytes(4000 * 3000 * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
        source->replace(mtl::Region::make2D(0, 0, 4000, 3000), 0, bytes.data(), 4000 * 4);
    }

    std::shared_ptr<mtl::CommandQueue> queue_;
    std::shared_ptr<mtl::RenderPipelineState> pipeline_;
    std::shared_ptr<mtl::SamplerState> sampler_;
    std::shared_ptr<mtl::Buffer> positions_, coords_, indices_;
};

// CPU time of every thread of the process, in milliseconds: on a machine
// shared with other work it moves less than the wall clock.
double processCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void memcpyOf(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    const double cpu = processCpuMilliseconds();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpu) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Memcpy_4000x3000(benchmark::State& state) { memcpyOf(state, 4000u * 3000u * 4u); }
void BM_Memcpy_2000x1500(benchmark::State& state) { memcpyOf(state, 2000u * 1500u * 4u); }

void pass(benchmark::State& state, bool half) {
    auto& passes = Passes::shared();
    mtl::Device::systemDefault()->setThreadCount(static_cast<int>(state.range(0)));
    const auto& target = half ? passes.halfTarget : passes.fullTarget;
    passes.draw(target);  // the target's pages are touched once before timing
    const double cpu = processCpuMilliseconds();
    for (auto _ : state) passes.draw(target);
    state.counters["cpu_ms"] = (processCpuMilliseconds() - cpu) / static_cast<double>(state.iterations());
    mtl::Device::systemDefault()->setThreadCount(0);
}

void BM_TexturedQuad_4000x3000(benchmark::State& state) { pass(state, false); }
void BM_Resample_2000x1500(benchmark::State& state) { pass(state, true); }

BENCHMARK(BM_Memcpy_4000x3000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedQuad_4000x3000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy_2000x1500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample_2000x1500)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // OpenMP reads its wait policy once, before main. Idle pass threads that
    // spin between passes take the cores the next pass needs on a shared
    // machine, so the measurement runs with sleeping idle threads, as the
    // program does (scripts/run); set OMP_WAIT_POLICY to measure another.
    if (!std::getenv("OMP_WAIT_POLICY")) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::string& pass, const std::string& baseline, const char* label) {
        const auto p = reporter.times.find(pass), b = reporter.times.find(baseline);
        if (p != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
            std::printf("%-44s %6.2fx memcpy of the target\n", label, p->second / b->second);
        }
    };
    std::printf("(OpenMP wait policy %s)\n", std::getenv("OMP_WAIT_POLICY"));
    const std::string all = std::to_string(mtl::Device::systemDefault()->threadCount());
    ratio("BM_TexturedQuad_4000x3000/1/real_time", "BM_Memcpy_4000x3000/real_time", "textured quad 4000x3000, 1 thread");
    ratio("BM_TexturedQuad_4000x3000/0/real_time", "BM_Memcpy_4000x3000/real_time",
          ("textured quad 4000x3000, " + all + " threads").c_str());
    ratio("BM_Resample_2000x1500/1/real_time", "BM_Memcpy_2000x1500/real_time", "bilinear resample to 2000x1500, 1 thread");
    ratio("BM_Resample_2000x1500/0/real_time", "BM_Memcpy_2000x1500/real_time",
          ("bilinear resample to 2000x1500, " + all + " threads").c_str());
    return 0;
}
