#pragma once

#include <memory>

#include "Quillmoren/App/CropType.h"
#include "Quillmoren/App/GridView.h"
#include "platform/ns/Coder.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace quillmoren {

// The crop screen's working area: the photo fitted into the bounds (less a
// padding) once, and again when they change size, zoomed and panned in a
// scroll view, under a crop grid
// that stays within the fitted photo. Cuts the photo to the part under the
// grid, taking zoom and scroll position into account.
//
// Made with make(): the crop view is the delegate of its scroll view and the
// data source of its grid, both held weakly.
class CropView : public ui::View, public ui::ScrollViewDelegate, public GridViewViewDataSource {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<CropView> make();
    explicit CropView(Token);
    // The crop view is built in code only: this stops the program.
    explicit CropView(const ns::Coder& coder);

    const std::shared_ptr<ui::Image>& image() const { return image_; }
    // Shows the photo and lays the crop view out at once.
    void setImage(std::shared_ptr<ui::Image> image);

    // Set by the crop screen before it calls updateCropFrame.
    CropType cropType = CropType::aspect_free;
    // Kept free around the fitted photo on every side.
    const double padding = 10;
    // Zooms from 1 to 5; a pinch may take it below 1 and it springs back.
    const std::shared_ptr<ui::ScrollView> scrollView = std::make_shared<ui::ScrollView>();
    const std::shared_ptr<ui::ImageView> imageView = std::make_shared<ui::ImageView>();
    const std::shared_ptr<GridView> gridView = std::make_shared<GridView>(cg::Rect(70, 70, 250, 250));
    // The photo has been fitted; the image area changes only with the size.
    bool didFirstLayout = false;

    // The part of the photo under the grid, as a new upright image of scale
    // 1; none without a photo or when the bitmap cannot be cut.
    virtual std::shared_ptr<ui::Image> croppedImage();
    // "Free" makes the current rectangle freely resizable; every other format
    // places a new rectangle of its ratio, as large as the image area allows,
    // centred on it (in unzoomed terms: the crop screen resets the zoom).
    virtual void updateCropFrame();
    // The part of the image's upright bitmap that `normalizedRect` covers in
    // fractions of its sides, rounded out to whole pixels and clipped to the
    // bitmap, as a new image of scale 1, orientation up; none when nothing
    // is left or the bitmap cannot be made upright.
    static std::shared_ptr<ui::Image> cropImage(const std::shared_ptr<ui::Image>& image,
                                                const cg::Rect& normalizedRect);

    void layoutSubviews() override;

    // The scroll view's delegate: the image view zooms, centred while the
    // zoom is below 1.
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

    // The grid's data source: the image area (the scroll view's frame).
    cg::Rect imageFrame() override;

private:
    void buildViews();
    // The photo fitted into the bounds, less the padding, centred.
    cg::Rect fittedArea() const;
    void fitImage();
    // Fits the photo to new bounds, keeping the part under the grid.
    void refitImage();
    // Sets the grid's frame and has it laid out again, so that its shade
    // follows a rectangle that only moved.
    void placeGrid(const cg::Rect& frame);
    void setContentHidden(bool hidden);

    std::shared_ptr<ui::Image> image_;
    // The bounds size the photo was last fitted to.
    cg::Size fittedBoundsSize_;
};

}  // namespace quillmoren
