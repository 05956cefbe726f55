#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Quillmoren/Canvas/Retouch/RetouchCanvasViewDelegate.h"
#include "Quillmoren/Canvas/Retouch/RetouchDisplayMode.h"
#include "Quillmoren/Canvas/Retouch/RetouchImageView.h"
#include "Quillmoren/Canvas/Retouch/RetouchPathView.h"
#include "Quillmoren/Canvas/Retouch/RetouchRenderMode.h"
#include "platform/ca/Layer.h"
#include "platform/ca/ShapeLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/cg/Path.h"
#include "platform/ci/Image.h"
#include "platform/ns/Coder.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace quillmoren {

// The editor's canvas for the retouch tools. It shows the photo in a
// scroll view (zoom 1 to 5), takes one-finger strokes, draws the stroke in
// progress as a soft band and shows a 140 × 140 loupe of the area under the
// finger in a top corner. When a stroke ends it applies the tool: spot heal
// paints a healed patch over the stroke, erase removes earlier patches along
// it; smooth and whiten only draw the band. Applied strokes become commands
// of the image view's history, whose availability reports it passes up to
// its delegate.
//
// Touch points and `path` are in the path view's points: the photo as shown
// before zooming. Photo points are those times s = 1 / fit scale; widths in
// screen points become path-view points divided by the zoom.
class RetouchCanvasView : public ui::View,
                          public ui::ScrollViewDelegate,
                          public ui::GestureRecognizerDelegate,
                          public RetouchImageViewDelegate {
private:
    struct Token {};

public:
    // Which top corner the loupe stands in.
    enum class MirrorSide { left = 0, right = 1 };

    // Where the loupe stands in its corner, and its size, in points.
    static constexpr ui::EdgeInsets mirrorInsets{30, 12, 0, 12};
    static constexpr cg::Size mirrorSize{140, 140};

    // Made in code only; the editor sizes it after making it.
    static std::shared_ptr<RetouchCanvasView> make(const cg::Rect& frame = {});
    // A canvas cannot be built from an archive: this stops the program.
    explicit RetouchCanvasView(const ns::Coder& coder);
    RetouchCanvasView(Token, const cg::Rect& frame);

    std::weak_ptr<RetouchCanvasViewDelegate> delegate;

    // Shows the retouching (current) or the photo alone (original); the
    // history is left as it is.
    RetouchDisplayMode displayMode() const { return displayMode_; }
    void setDisplayMode(RetouchDisplayMode mode);

    RetouchRenderMode renderMode = RetouchRenderMode::none;
    // Brush width in screen points, for applying a stroke.
    double lineWidth = 0;
    // Spot-heal opacity in percent.
    double lineOpacity = 0;

    // The photo. Every assignment starts a fresh retouch: the history and
    // the command layer are emptied, the photo goes to the image view, it is
    // fitted (again when its size differs from the one fitted, at zoom 1),
    // and erase is reported unavailable.
    const std::shared_ptr<ui::Image>& inputImage() const { return inputImage_; }
    void setInputImage(std::shared_ptr<ui::Image> image);

    // Kept as the editor sets it; nothing reads it.
    bool shouldNotifyScrollChanges = false;

    std::shared_ptr<ui::ScrollView> scrollView;
    // The zoomed view, holding the image view and the path view.
    std::shared_ptr<ui::View> containerView;
    std::shared_ptr<RetouchImageView> imageView;
    std::shared_ptr<RetouchPathView> pathView;
    // The smoothed stroke in progress and its raw touch points.
    cg::Path path;
    std::vector<cg::Point> pathPoints;
    std::shared_ptr<ui::PanGestureRecognizer> panGestureRecognizer;
    // Brush width in screen points, for the band and the loupe.
    double localLineWidth = 0;

    // The loupe: its frame (above the scroll view), its body (hidden while
    // no stroke is in progress), its picture, and two layers never used.
    std::shared_ptr<ca::Layer> mirrorRootLayer;
    std::shared_ptr<ca::Layer> mirrorBackgroundLayer;
    std::shared_ptr<ca::Layer> mirrorContentLayer;
    std::shared_ptr<ca::ShapeLayer> mirrorPathLayer;
    std::shared_ptr<ca::Layer> mirrorTouchLayer;
    // Set at every stroke start; nothing reads them.
    MirrorSide currentMirrorSide = MirrorSide::left;
    bool mirrorMovedDueToTouch = false;
    // The loupe frame chosen last; it stays between strokes.
    std::optional<cg::Rect> lastMirrorFrame;
    bool didSetupInitialLayout = false;

    // The band's width and softness at the present zoom; prints
    // "zoomScale:" and the zoom. Nothing while localLineWidth is not positive.
    void updatePathLineWidth();

    void layoutSubviews() override;

    // The scroll view's delegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;

    // The stroke recogniser's delegate: one finger begins a stroke, and the
    // scroll view's pinch may run beside a stroke under way.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer, ui::GestureRecognizer& other) override;

    // The image view's reports, passed on to the delegate unchanged.
    void setUndoButtonEnabled(bool enabled) override;
    void setRedoButtonEnabled(bool enabled) override;
    void setRecoverButtonEnabled(bool enabled) override;
    void setEraseButtonEnabled(bool enabled) override;

    // The spot heal's effect on `photo`: the photo blurred, mixed into it
    // through fine noise, over the photo's extent. Absent when a filter
    // gives nothing.
    static std::shared_ptr<const ci::Image> makeHealEffect(const std::shared_ptr<const ci::Image>& photo);

    // The stroke recogniser's action.
    void handlePanGesture(ui::GestureRecognizer& recognizer);
    // An action no recogniser is attached to.
    void handleTapGesture(ui::GestureRecognizer&) {}

private:
    void setupViews();
    void setupLoupe();
    // Fits the photo into the canvas, centred, at zoom 1.
    void fitPhoto(cg::Size photoSize);
    // Centres the content while it is smaller than the scroll view.
    void centerContent();

    void handlePan(ui::PanGestureRecognizer& recognizer);
    // The stroke in photo points and the brush width there, for an output
    // image of `outputSize`.
    struct PhotoStroke {
        cg::Path path;
        double lineWidth;
    };
    PhotoStroke strokeInPhoto(cg::Size outputSize) const;
    // The erase stroke's live preview, and its commit (false when there is
    // no output image to erase from).
    void showErasePreview();
    bool commitErase(cg::Point location);
    // Records a healed patch over the stroke.
    void applySpotHeal();

    // The loupe moves out of the finger's way, to the other top corner.
    void updateMirrorFrame(bool animated, cg::Point location);
    // The loupe shows the displayed photo around the finger with the band
    // and a dot where the finger is.
    void updateMirrorContent(cg::Point location);
    // A soft white dot: a disc of `diameter` points blurred by `blur`.
    static std::shared_ptr<const cg::Image> makeBrushDotImage(double diameter, double blur);

    RetouchDisplayMode displayMode_ = RetouchDisplayMode::current;
    std::shared_ptr<ui::Image> inputImage_;
    // The photo size the image view and the path view were fitted to.
    std::optional<cg::Size> fittedPhotoSize_;
    // The bounds size it was fitted to.
    cg::Size fittedBoundsSize_;
};

}  // namespace quillmoren
