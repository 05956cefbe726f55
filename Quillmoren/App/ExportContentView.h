#pragma once

#include <memory>

#include "Quillmoren/App/ExportContentViewStyle.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ns {
class Coder;
}

namespace quillmoren {

// The export preview: two standalone image layers, the first history image
// (originalLayer) and the current one (relevantLayer, on top), each showing
// its bitmap as stored, aspect-fitted in its frame. Frames take their aspect
// from the first image; a result of another aspect is letterboxed. The
// layers keep the platform's implicit animations, so a change of layout
// animates.
class ExportContentView : public ui::View {
public:
    explicit ExportContentView(const cg::Rect& frame = {});
    // Built as the other initialiser builds it.
    explicit ExportContentView(const ns::Coder& coder);

    // Setting an image puts its bitmap into its layer (none empties it); it
    // asks for no layout.
    const std::shared_ptr<ui::Image>& originalImage() const { return originalImage_; }
    void setOriginalImage(std::shared_ptr<ui::Image> image);
    const std::shared_ptr<ui::Image>& relevantImage() const { return relevantImage_; }
    void setRelevantImage(std::shared_ptr<ui::Image> image);

    const std::shared_ptr<ca::Layer> originalLayer = std::make_shared<ca::Layer>();
    const std::shared_ptr<ca::Layer> relevantLayer = std::make_shared<ca::Layer>();
    // Which layout layoutSubviews applies.
    ExportContentViewStyle style = ExportContentViewStyle::singleLayout;

    void layoutSubviews() override;

protected:
    virtual void setupLayers();
    // Both do nothing without an original image.
    virtual void layoutSingle();
    virtual void layoutDouble();

private:
    std::shared_ptr<ui::Image> originalImage_;
    std::shared_ptr<ui::Image> relevantImage_;
};

}  // namespace quillmoren
