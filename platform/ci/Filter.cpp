/*
 * Builds filter outputs from inputs stored by key. A named Filter keeps its inputs in a map of
 * variants and builds its output image lazily from the functions in Kernels.h when `outputImage`
 * is called. The typed filter structs call the same functions directly with their fields.
 */
#include "platform/ci/Filter.h"

#include <array>

#include "platform/ci/Kernels.h"

namespace ci {
namespace {
// These are the only names `make` accepts; `outputImage` relies on this when it picks a kernel.
const std::array<const char*, 5> offered = {"CIGaussianBlur", "CIMultiplyCompositing", "CILightenBlendMode",
                                            "CIBlendWithMask", "CIAffineTransform"};
}

std::shared_ptr<Filter> Filter::make(const std::string& name) {
    for (const char* known : offered)
        if (name == known) return std::shared_ptr<Filter>(new Filter(name));
    return nullptr;
}

// Any key is stored, and a later value replaces an earlier one; only the keys `outputImage` reads
// have any effect.
void Filter::setValue(const Value& value, const std::string& key) { values_[key] = value; }

std::shared_ptr<const Image> Filter::image(const char* key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    // A value of another type under an image key reads as absent.
    const auto* image = std::get_if<std::shared_ptr<const Image>>(&it->second);
    return image ? *image : nullptr;
}

double Filter::number(const char* key, double fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* number = std::get_if<double>(&it->second);
    // A value of another type under a number key reads as `fallback`.
    return number ? *number : fallback;
}

std::shared_ptr<const Image> Filter::outputImage() const {
    const auto input = image(inputImageKey);
    if (!input) return nullptr;
    // The radius is passed as the blur's sigma.
    if (name_ == "CIGaussianBlur") return gaussianBlur(input, number(inputRadiusKey, 10));
    if (name_ == "CIAffineTransform") {
        // The transform stays default-constructed when it is unset or holds another type.
        cg::AffineTransform transform;
        if (const auto it = values_.find(inputTransformKey); it != values_.end())
            if (const auto* t = std::get_if<cg::AffineTransform>(&it->second)) transform = *t;
        return affineTransform(input, transform);
    }
    // Blur and transform need only the input; the remaining names also need a background.
    const auto background = image(inputBackgroundImageKey);
    if (!background) return nullptr;
    if (name_ == "CIMultiplyCompositing") return multiplyCompositing(input, background);
    if (name_ == "CILightenBlendMode") return lightenBlend(input, background);
    // Only CIBlendWithMask reaches here, because `make` admits just five names.
    const auto mask = image(inputMaskImageKey);
    if (!mask) return nullptr;
    return blendWithMask(input, background, mask);
}

GaussianBlurFilter gaussianBlurFilter() { return {}; }

std::shared_ptr<const Image> GaussianBlurFilter::outputImage() const {
    // The float radius widens to the double sigma.
    return inputImage ? gaussianBlur(inputImage, radius) : nullptr;
}

RandomGeneratorFilter randomGeneratorFilter() { return {}; }

std::shared_ptr<const Image> RandomGeneratorFilter::outputImage() const { return randomNoise(); }

BlendWithMaskFilter blendWithMaskFilter() { return {}; }

std::shared_ptr<const Image> BlendWithMaskFilter::outputImage() const {
    if (!inputImage || !backgroundImage || !maskImage) return nullptr;
    return blendWithMask(inputImage, backgroundImage, maskImage);
}

}  // namespace ci
