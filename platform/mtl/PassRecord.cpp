/*
 * Recorded passes run here. Setters fill each stage's argument table and silently ignore
 * out-of-range slot indices. Before anything runs, fits checks the bound arguments against what
 * the function declares. arguments then flattens the table into the shader's argument form.
 * runPass picks the handler from the variant's alternative. Render passes go to runRenderPass.
 * Compute passes cut their grid into chunks spread over OpenMP threads. Blit passes copy texture
 * storage row by row.
 */
#include "platform/mtl/PassRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/mtl/Rasterizer.h"

namespace mtl::detail {

shader::BufferArgument BufferSlot::argument() const {
    // Callers check bound() first, which keeps offset at or below length, so the remaining length
    // does not wrap.
    if (buffer) return {static_cast<std::byte*>(buffer->contents()) + offset, buffer->length() - offset};
    return {bytes.get(), bytesLength};
}

void StageBindings::setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index) {
    if (index >= buffers.size()) return;
    // Binding a buffer drops any bytes previously set in this slot.
    buffers[index] = BufferSlot{std::move(buffer), offset, nullptr, 0};
}

void StageBindings::setBytes(const void* bytes, std::size_t length, std::size_t index) {
    // Null bytes with a nonzero length are ignored and the slot stays as it was.
    if (index >= buffers.size() || (!bytes && length > 0)) return;
    // The bytes are copied now, so the caller's memory may change afterwards. A zero length still
    // allocates one byte, so the slot counts as bound with length 0.
    std::shared_ptr<std::byte[]> copy(new std::byte[length > 0 ? length : 1]());
    if (length > 0) std::memcpy(copy.get(), bytes, length);
    buffers[index] = BufferSlot{nullptr, 0, std::move(copy), length};
}

void StageBindings::setTexture(std::shared_ptr<Texture> texture, std::size_t index) {
    if (index < textures.size()) textures[index] = std::move(texture);
}

void StageBindings::setSampler(std::shared_ptr<SamplerState> sampler, std::size_t index) {
    if (index < samplers.size()) samplers[index] = std::move(sampler);
}

bool StageBindings::fits(const Function& function, std::size_t vertexEnd) const {
    for (const auto& binding : function.bindings()) {
        switch (binding.kind) {
        case shader::BindingKind::buffer: {
            const auto& slot = buffers[binding.index];
            if (!slot.bound()) return false;
            const std::size_t length = slot.argument().length;
            if (length < binding.minimumLength) return false;
            // Only whole elements count: with stride 16 and length 100 there are 6, so a vertexEnd
            // of 7 fails. A vertexEnd of 0, as compute uses, skips the check.
            if (binding.elementStride > 0 && vertexEnd > 0 && length / binding.elementStride < vertexEnd) return false;
            break;
        }
        case shader::BindingKind::texture:
            if (!textures[binding.index]) return false;
            break;
        case shader::BindingKind::sampler:
            if (!samplers[binding.index]) return false;
            break;
        }
    }
    return true;
}

shader::Arguments StageBindings::arguments() const {
    shader::Arguments args;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        // Unbound slots keep the default argument value.
        if (buffers[i].bound()) args.buffers[i] = buffers[i].argument();
    }
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (const auto& t = textures[i]) {
            args.textures[i] = {t->storage(), static_cast<int>(t->width()), static_cast<int>(t->height()),
                                t->storageBytesPerRow()};
        }
    }
    for (std::size_t i = 0; i < samplers.size(); ++i) {
        if (samplers[i]) args.samplers[i] = samplers[i]->argument();
    }
    return args;
}

namespace {

void runComputePass(const ComputePassRecord& pass, int threads) {
    constexpr std::uint64_t kChunk = 4096;
    for (const auto& dispatch : pass.dispatches) {
        // A dispatch with no pipeline or unmet bindings is skipped, and the pass's other
        // dispatches still run.
        if (!dispatch.pipeline || !dispatch.bindings.fits(dispatch.pipeline->function(), 0)) continue;
        const auto& grid = dispatch.threads;
        const std::uint64_t total = std::uint64_t{grid.width} * grid.height * grid.depth;
        // Empty grids and grids over 32 bits of threads are skipped, since the kernel gets first
        // and count as 32-bit values.
        if (total == 0 || total > 0xFFFFFFFFull || grid.width > 0xFFFFFFFFull || grid.height > 0xFFFFFFFFull) continue;
        const shader::Arguments args = dispatch.bindings.arguments();
        shader::KernelFunction* kernel = dispatch.pipeline->function().kernelEntry();
        // A dispatch of few threads that each do much (one a stripe of a
        // mesh) is cut finer, so that it too spreads over the pass's threads.
        const std::uint64_t chunk =
            std::clamp<std::uint64_t>(total / (std::uint64_t(std::max(threads, 1)) * 4), 1, kChunk);
        const auto chunks = static_cast<long long>((total + chunk - 1) / chunk);
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (chunks > 1)
        // A single chunk runs on the calling thread. The last chunk may be short: with one thread
        // and 10001 in the grid, chunk is 2500 and the fifth chunk gets first 10000, count 1.
        for (long long c = 0; c < chunks; ++c) {
            const std::uint64_t first = static_cast<std::uint64_t>(c) * chunk;
            const std::uint64_t count = total - first < chunk ? total - first : chunk;
            kernel(args, {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count),
                          static_cast<std::uint32_t>(grid.width), static_cast<std::uint32_t>(grid.height),
                          static_cast<std::uint32_t>(grid.depth)});
        }
    }
}

void runBlitPass(const BlitPassRecord& pass, int threads) {
    for (const auto& copy : pass.copies) {
        const auto& from = *copy.source;
        auto& to = *copy.destination;
        // Copies need equal width and height. A copy from a texture onto itself is skipped.
        if (&from == &to || from.width() != to.width() || from.height() != to.height()) continue;
        // A large copy in row bands over the pass's threads.
        const std::size_t rowBytes = from.storageBytesPerRow();
        const auto rows = static_cast<long long>(from.height());
        // Only copies of at least 1 << 22 bytes are split over threads. Smaller ones run on the
        // calling thread.
        const bool spread = rowBytes * from.height() >= (std::size_t{1} << 22);
#pragma omp parallel for schedule(static) num_threads(threads) if (spread && threads > 1)
        for (long long row = 0; row < rows; ++row) {
            const auto offset = static_cast<std::size_t>(row) * rowBytes;
            std::memcpy(to.storage() + offset, from.storage() + offset, rowBytes);
        }
        to.noteWritten();
    }
}

}  // namespace

void runPass(const PassRecord& pass, int threads) {
    // A variant always holds one alternative, so exactly one handler runs.
    if (const auto* render = std::get_if<RenderPassRecord>(&pass)) {
        runRenderPass(*render, threads);
    } else if (const auto* compute = std::get_if<ComputePassRecord>(&pass)) {
        runComputePass(*compute, threads);
    } else if (const auto* blit = std::get_if<BlitPassRecord>(&pass)) {
        runBlitPass(*blit, threads);
    }
}

}  // namespace mtl::detail
