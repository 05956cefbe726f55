#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/Texture.h"

// Textures filled and read back by the CPU, for the tests of the GPU
// stand-in and of the renderers. Pixels are B, G, R, A bytes, rows in the
// order the texture stores them.
namespace qmtest {

// A width × height BGRA8 texture that shaders read and render passes draw
// into, filled from `bgra` (width × 4 bytes a row) when given, else zero.
std::shared_ptr<mtl::Texture> makeTexture(mtl::Device& device, std::size_t width, std::size_t height,
                                          const std::uint8_t* bgra = nullptr);

// Every byte of the texture.
std::vector<std::uint8_t> textureBytes(const mtl::Texture& texture);

// The four bytes of pixel (x, row).
std::vector<std::uint8_t> texturePixel(const mtl::Texture& texture, std::size_t x, std::size_t row);

// Returns once every command buffer committed so far has run: they run one
// after another, in the order committed.
void finishGpuWork(mtl::Device& device);

// A Metal layer on `device` whose drawables are width × height pixels.
std::shared_ptr<ca::MetalLayer> metalLayer(std::shared_ptr<mtl::Device> device, double width, double height);

}  // namespace qmtest
