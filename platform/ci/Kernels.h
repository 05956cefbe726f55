#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/ci/Image.h"

// The image operations behind the named filters and the built-in filters:
// both make their outputs here. Every operation takes present images and
// returns a present image.
namespace ci {

// A Gaussian blur with standard deviation `sigma` (taps out to ceil(3 sigma)
// on each side). Samples outside the input's extent are transparent; the
// extent grows by ceil(3 sigma) on each side. A sigma of 0 or less (or not a
// number) leaves the input as it is.
std::shared_ptr<const Image> gaussianBlur(std::shared_ptr<const Image> input, double sigma);

// The componentwise product of the two premultiplied colours, alpha
// included; the extent is the intersection.
std::shared_ptr<const Image> multiplyCompositing(std::shared_ptr<const Image> image,
                                                 std::shared_ptr<const Image> background);

// Lighten, on premultiplied values: c = cs + cb - min(cs ab, cb as),
// a = as + ab - as ab; the extent is the union.
std::shared_ptr<const Image> lightenBlend(std::shared_ptr<const Image> image, std::shared_ptr<const Image> background);

// background + (image - background) × m, m being the mask's green channel
// (a grey mask's level; its alpha is not read); the extent is the union of
// image and background.
std::shared_ptr<const Image> blendWithMask(std::shared_ptr<const Image> image, std::shared_ptr<const Image> background,
                                           std::shared_ptr<const Image> mask);

// The input moved by `transform` (from its space into the output's), sampled
// bilinearly; the extent is the bounding box of the transformed extent. A
// transform that cannot be inverted, or holds a value that is not a finite
// number, gives an image with no pixels.
std::shared_ptr<const Image> affineTransform(std::shared_ptr<const Image> input, const cg::AffineTransform& transform);

// Four independent values, uniform in [0, 1], at every pixel of an infinite
// extent: a fixed function of the pixel's coordinates, the same in every run
// and on every thread.
std::shared_ptr<const Image> randomNoise();

}  // namespace ci
