#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/cg/Geometry.h"
#include "platform/ci/Image.h"

namespace ci {

// A filter chosen by name, its inputs set by key. The names offered are
// "CIGaussianBlur" (inputImage, inputRadius: 10 unless set),
// "CIMultiplyCompositing" and "CILightenBlendMode" (inputImage,
// inputBackgroundImage), "CIBlendWithMask" (inputImage,
// inputBackgroundImage, inputMaskImage) and "CIAffineTransform" (inputImage,
// inputTransform: the identity unless set). What each computes is in
// Kernels.h.
class Filter {
public:
    using Value = std::variant<std::shared_ptr<const Image>, double, cg::AffineTransform>;

    static constexpr const char* inputImageKey = "inputImage";
    static constexpr const char* inputBackgroundImageKey = "inputBackgroundImage";
    static constexpr const char* inputMaskImageKey = "inputMaskImage";
    static constexpr const char* inputRadiusKey = "inputRadius";
    static constexpr const char* inputTransformKey = "inputTransform";

    // Absent for a name it does not offer.
    static std::shared_ptr<Filter> make(const std::string& name);

    const std::string& name() const { return name_; }
    // Sets an input; a key the filter does not read is ignored.
    void setValue(const Value& value, const std::string& key);
    // Absent while an image input is missing (or holds a value that is not
    // an image).
    std::shared_ptr<const Image> outputImage() const;

private:
    explicit Filter(std::string name) : name_(std::move(name)) {}
    std::shared_ptr<const Image> image(const char* key) const;
    double number(const char* key, double fallback) const;

    std::string name_;
    std::map<std::string, Value> values_;
};

// The built-in filters, with typed inputs; they compute as the named filters
// do.
struct GaussianBlurFilter {
    std::shared_ptr<const Image> inputImage;
    float radius = 10;
    std::shared_ptr<const Image> outputImage() const;
};
GaussianBlurFilter gaussianBlurFilter();

struct RandomGeneratorFilter {
    std::shared_ptr<const Image> outputImage() const;
};
RandomGeneratorFilter randomGeneratorFilter();

struct BlendWithMaskFilter {
    std::shared_ptr<const Image> inputImage;
    std::shared_ptr<const Image> backgroundImage;
    std::shared_ptr<const Image> maskImage;
    std::shared_ptr<const Image> outputImage() const;
};
BlendWithMaskFilter blendWithMaskFilter();

}  // namespace ci
