#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "Quillmoren/Canvas/CanvasDataSource.h"
#include "Quillmoren/Canvas/CanvasGeometry.h"
#include "Quillmoren/Canvas/CanvasRenderType.h"
#include "Quillmoren/Canvas/CanvasViewDelegate.h"
#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/AdjustRendererNew.h"
#include "Quillmoren/Canvas/Renderers/BreastRendererNew.h"
#include "Quillmoren/Canvas/Renderers/BrushWarpRenderer.h"
#include "Quillmoren/Canvas/Renderers/GrowRendererNew.h"
#include "Quillmoren/Canvas/Renderers/HipsRendererNew.h"
#include "Quillmoren/Canvas/Renderers/LipsRenderer.h"
#include "Quillmoren/Canvas/Renderers/MirrorRenderer.h"
#include "Quillmoren/Canvas/Renderers/MoveRendererNew.h"
#include "Quillmoren/Canvas/Renderers/RegionRenderer.h"
#include "Quillmoren/Canvas/Renderers/ReshapeRenderer.h"
#include "Quillmoren/Canvas/Renderers/ShrinkRendererNew.h"
#include "Quillmoren/Canvas/Renderers/SlimRenderer.h"
#include "Quillmoren/Canvas/Renderers/TallRenderer.h"
#include "Quillmoren/Canvas/Renderers/TextureRendererNew.h"
#include "Quillmoren/Canvas/Renderers/WaistRendererNew.h"
#include "Quillmoren/Canvas/TextureCache.h"
#include "Quillmoren/Canvas/ToolType.h"
#include "Quillmoren/Controls/BreastControl.h"
#include "Quillmoren/Controls/CircleForceControl.h"
#include "Quillmoren/Controls/EyeControl.h"
#include "Quillmoren/Controls/HeadControl.h"
#include "Quillmoren/Controls/HipsRotationControl.h"
#include "Quillmoren/Controls/LimitControlDataSource.h"
#include "Quillmoren/Controls/LipsControl.h"
#include "Quillmoren/Controls/MoveControl.h"
#include "Quillmoren/Controls/NeckControl.h"
#include "Quillmoren/Controls/NoseRotationControl.h"
#include "Quillmoren/Controls/SlimControl.h"
#include "Quillmoren/Controls/TallControl.h"
#include "Quillmoren/Controls/WaistRotationControl.h"
#include "platform/ca/DisplayLink.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtk/View.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/Texture.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ns {
class Coder;
}

namespace quillmoren {

// The canvas's zoomed content: the photo in an image view, a hidden Metal
// view whose format configures the GPU context, an empty view marking where
// the photo lies, and above them the Metal layer that shows the photo and
// every live preview.
class BufferView : public ui::View, public mtk::ViewDelegate {
public:
    // A buffer view on `device` with its subviews and layer.
    static std::shared_ptr<BufferView> make(std::shared_ptr<mtl::Device> device);

    // The plain view: no device, no subviews (nothing uses it).
    BufferView();
    // First step of make(): stores the device and builds the subviews.
    explicit BufferView(std::shared_ptr<mtl::Device> device);
    // Stops the program: the buffer view is built in code only.
    explicit BufferView(const ns::Coder& coder);

    std::shared_ptr<mtl::Device> device;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<mtk::View> metalView;
    std::shared_ptr<ui::View> limitView;
    std::shared_ptr<ca::MetalLayer> canvasMetalLayer;

    // Every subview and the Metal layer span the bounds; the limit view takes
    // the fitted frame of the shown image. No implicit animations.
    void layoutSubviews() override;

    // Prints the new drawable size of the hidden Metal view.
    void drawableSizeWillChange(mtk::View& view, cg::Size size) override;
    // Nothing is drawn into the hidden Metal view.
    void draw(mtk::View& view) override;
};

// The editor's Metal canvas: shows the image under edit on a zoomable
// surface, hosts the thirteen on-canvas controls and tells them where the
// photo lies, and renders every face, body, brush and colour tool as a live
// preview (into the canvas layer), a bake (into the working texture) or a
// commit (into an image for the history).
//
// The working texture is `bufferTexture` when present, else
// `relevantTexture`; every render reads from it. Textures hold the image
// bottom-up; only commit textures hold it top-down, as makeImage expects.
//
// Make it with CanvasView::make(). Everything runs on the main thread.
class CanvasView : public ui::View, public LimitControlDataSource, public ui::ScrollViewDelegate {
public:
    static constexpr ui::EdgeInsets mirrorInsets{5, 5, 0, 5};
    static constexpr cg::Size mirrorSize{120, 120};
    // How long the loupe takes to change corners during a stroke.
    static constexpr double mirrorMoveDuration = 0.3;

    // Builds the canvas: the device (the program stops without one), the
    // views, the GPU context and one renderer of each kind.
    static std::shared_ptr<CanvasView> make(const cg::Rect& frame = {});

    // First step of make(); on its own it leaves the canvas without views or
    // renderers.
    explicit CanvasView(const cg::Rect& frame);
    // Stops the program: the canvas is built in code only.
    explicit CanvasView(const ns::Coder& coder);
    ~CanvasView() override;

    // ---- The image ----
    const std::shared_ptr<ui::Image>& relevantImage() const { return relevantImage_; }
    // Assigning the image converts it afresh and reloads the canvas.
    void setRelevantImage(std::shared_ptr<ui::Image> image);
    // Shows relevantImage afresh and starts a clean session on it: no baked
    // edits, no pending preview, the layout fitted to it. The textures are
    // converted again unless they were made from this very image object.
    void reloadRelevantImage();
    // Presents relevantTexture in the canvas layer, after laying the canvas
    // out; a cleared frame when the image could not be converted.
    virtual void displayRelevantTexture();
    // Converts `image` on a worker, off the main thread, then runs `ready` on
    // the main queue unless the canvas is gone. A reload of that very image
    // object that follows takes the texture made instead of converting
    // again. The conversion prints what it prints on the main thread.
    void prepareRelevantImage(std::shared_ptr<ui::Image> image, std::function<void()> ready);
    // A save lets go of the picture memory kept ready for edits (its encoder
    // needs the room): the next reload maps it again.
    void pictureMemoryWasLetGo() { readyPictureBytes_ = 0; }

    // ---- Controls ----
    // reset() on every control, in field order.
    virtual void resetControls();
    // Builds the scroll view, the buffer view, the loupe layer and the
    // controls (once, from make()).
    virtual void setupViews();
    // Brushes: back to zoom 1 (animated) and no scrolling; other tools:
    // scrolling on, the zoom kept.
    virtual void updateScrollState();
    // Hides every control, then shows the one of renderType. A control it
    // hides lets go of the finger it tracks (its tool is no longer chosen):
    // a brush stroke so ended is dropped.
    virtual void updateControlsVisibility();
    // Show or hide the control of a face or body tool; other tools change
    // nothing. A hidden control still follows the finger that holds it.
    virtual void showControl(ToolType type);
    virtual void hideControl(ToolType type);
    // The tool session ends with fingers still on the canvas: every touch on
    // it is cancelled, and a brush stroke under way is dropped, leaving
    // nothing behind.
    void letGoOfTouches();
    // Show the brush control's ring in its border colour.
    virtual void highlightMoveControl();
    virtual void highlightShrinkControl();
    virtual void highlightGrowControl();

    // ---- Rendering ----
    // The loupe: the square of the canvas around the brush centre, drawn into
    // the loupe layer.
    virtual void renderMirror();
    // One event of a brush stroke into tempTextureForManual, previewed; with
    // `bake` the stroke becomes the working texture, with `commit` the next
    // commit.
    virtual void renderMove(bool bake, bool commit);
    virtual void renderShrink(bool bake, bool commit);
    virtual void renderGrow(bool bake, bool commit);
    // A face or body tool at `amount` (its slider's value): a preview unless
    // `bake`; with `commit` also into commitTexture.
    virtual void renderHead(bool bake, bool commit, double amount);
    virtual void renderNose(bool bake, bool commit, double amount);
    virtual void renderEye(bool bake, bool commit, double amount);
    virtual void renderNeck(bool bake, bool commit, double amount);
    virtual void renderLips(bool bake, bool commit, double amount);
    virtual void renderTall(bool bake, bool commit, double amount);
    virtual void renderSlim(bool bake, bool commit, double amount);
    virtual void renderBreast(bool bake, bool commit, double amount);
    virtual void renderWaist(bool bake, bool commit, double amount);
    virtual void renderHips(bool bake, bool commit, double amount);
    virtual void renderAdjust(const AdjustValues& values, bool bake, bool commit);
    // Hands commitTexture to the delegate as an image (scale 1, upright);
    // unless `keepImage`, it also becomes relevantImage.
    virtual void commitChanges(bool keepImage);

    // ---- Where the photo lies ----
    // The visible image rectangle in canvas points; the bounds while the
    // image view shows nothing.
    cg::Rect limitFrame() override;
    cg::Rect bounds() const override { return ui::View::bounds(); }
    void layoutSubviews() override;

    // ---- Control actions ----
    void editingDidBeginForMoveControl();
    // Moves the grid by the brush's step at once; the picture follows at the
    // next display frame, once for all the steps taken before it.
    void valueChangedForMoveControl();
    // The move stroke's display frame: draws the steps taken since the last
    // frame (the stroke texture, its preview and the loupe); nothing when
    // none was taken.
    void displayMoveFrame();
    void editingDidEndForMoveControl();
    void editingDidBeginForShrinkControl();
    void valueChangedForShrinkControl();
    void editingDidEndForShrinkControl();
    void editingDidBeginForGrowControl();
    void valueChangedForGrowControl();
    void editingDidEndForGrowControl();
    void editingDidBeginForHeadControl();
    void editingDidBeginForNoseControl();
    void editingDidBeginForEyeControl();
    void editingDidBeginForNeckControl();
    void editingDidBeginForLipsControl();
    void editingDidBeginForTallControl();
    void editingDidBeginForSlimControl();
    void editingDidBeginForBreastControl();
    void editingDidBeginForWaistControl();
    void editingDidBeginForHipsControl();

    // ---- The scroll view's delegate ----
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginZooming(ui::ScrollView& scrollView, ui::View* view) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;

    // ---- Fields ----
    // The canvas layer shows a preview that is not in the working texture.
    bool hasChanges = false;
    std::weak_ptr<CanvasDataSource> dataSource;
    std::weak_ptr<CanvasViewDelegate> delegate;
    CanvasRenderType renderType = CanvasRenderType::none;
    std::shared_ptr<mtl::Texture> relevantTexture;
    // The image's second texture; nothing reads or writes it, so it is
    // relevantTexture itself once that is made.
    std::shared_ptr<mtl::Texture> cloneRelevantTexture;
    std::shared_ptr<mtl::Texture> tempTextureForMove;  // never set
    // The brushes' stroke texture; the editor drops it on undo while the
    // move brush is active.
    std::shared_ptr<mtl::Texture> tempTextureForManual;
    // The edits baked during the tool session; absent: relevantTexture.
    std::shared_ptr<mtl::Texture> bufferTexture;
    std::shared_ptr<ui::ScrollView> scrollView;
    // The loupe.
    std::shared_ptr<ca::MetalLayer> mirrorMetalLayer;
    std::shared_ptr<MoveControl> moveControl;
    std::shared_ptr<CircleForceControl> shrinkControl;
    std::shared_ptr<CircleForceControl> growControl;
    std::shared_ptr<HeadControl> headControl;
    std::shared_ptr<NoseRotationControl> noseControl;
    std::shared_ptr<EyeControl> eyeControl;
    std::shared_ptr<NeckControl> neckControl;
    std::shared_ptr<LipsControl> lipsControl;
    std::shared_ptr<TallControl> tallControl;
    std::shared_ptr<SlimControl> slimControl;
    std::shared_ptr<BreastControl> breastControl;
    std::shared_ptr<WaistRotationControl> waistControl;
    std::shared_ptr<HipsRotationControl> hipsControl;
    std::shared_ptr<ContextRenderer> context;
    std::shared_ptr<RegionRenderer> regionRenderer;
    std::shared_ptr<TextureRendererNew> textureRenderer;
    std::shared_ptr<MirrorRenderer> mirrorRenderer;    // built, never used
    std::shared_ptr<MoveRendererNew> moveRenderer;     // built, never used
    std::shared_ptr<ReshapeRenderer> reshapeRenderer;
    std::shared_ptr<ShrinkRendererNew> shrinkRenderer;
    std::shared_ptr<GrowRendererNew> growRenderer;
    std::shared_ptr<LipsRenderer> lipsRenderer;
    std::shared_ptr<TallRenderer> tallRenderer;
    std::shared_ptr<SlimRenderer> slimRenderer;
    std::shared_ptr<BreastRendererNew> breastRenderer;
    std::shared_ptr<WaistRendererNew> waistRenderer;
    std::shared_ptr<HipsRendererNew> hipsRenderer;
    std::shared_ptr<AdjustRendererNew> adjustRenderer;
    std::shared_ptr<BufferView> bufferView;
    // Device of the canvas's layers and of its bake and commit textures.
    std::shared_ptr<mtl::Device> device;
    bool didSetupInitialLayout = false;  // nothing reads it
    bool didFirstLayout = false;         // nothing reads it
    std::shared_ptr<mtl::Texture> effectTexture;  // never set
    std::shared_ptr<mtl::Texture> tempTexture;    // never set
    std::shared_ptr<TextureCache> textureCache = TextureCache::shared();  // nothing reads it
    // The loupe's render target, made on first use.
    std::shared_ptr<mtl::Texture> mirrorTexture;
    // The last commit render; commitChanges turns it into an image.
    std::shared_ptr<mtl::Texture> commitTexture;

private:
    // What one face, body or colour render draws: into a drawable for the
    // preview, or into a target texture (false when nothing was drawn).
    using PreviewPass = std::function<void(const std::shared_ptr<ca::MetalDrawable>& drawable)>;
    using TexturePass = std::function<bool(const std::shared_ptr<mtl::Texture>& target, bool flip)>;
    // A render of one brush event into the stroke texture (false when
    // nothing was drawn).
    using StrokePass = std::function<bool(const std::shared_ptr<mtl::Texture>& stroke)>;

    // A circle of a face or body control: its centre (fractions of the
    // canvas) and radius (points).
    struct CircleTool {
        cg::Point position;
        double radius;
    };

    void makeRenderers();
    std::shared_ptr<mtl::Texture> workingTexture() const;
    // The geometry a render measures against, read afresh.
    VisibleImage visibleImage();
    // The first steps of every render: a commit forgets the last commit at
    // once, so that a render which returns early hands no older image to the
    // history. Absent when there is nothing to render: no image, or nothing to
    // measure against.
    std::shared_ptr<mtl::Texture> beginRender(bool commit, VisibleImage& visible);
    // Draws into the canvas layer's next drawable, if it has one; the canvas
    // then shows a pending preview either way. The pass is kept, to draw the
    // preview again at a new drawable size: it captures what it draws by value.
    void preview(PreviewPass pass);
    // With `bake` the working texture becomes the pass's result; with
    // `commit` commitTexture does. Targets take the source's size times
    // `sizeFactor`, truncated.
    void bakeAndCommit(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit, cg::Size sizeFactor,
                       const TexturePass& render);
    // A face, body or colour tool: a preview unless baking, then bake and commit.
    void renderTool(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit, cg::Size sizeFactor,
                    PreviewPass previewPass, const TexturePass& render);
    void renderCircle(const CircleTool& tool, bool bake, bool commit, double amount);
    void renderTurnedBox(TurnedBoxRenderer& renderer, const RotatingOutlineControl& control, double curve, bool bake,
                         bool commit, double amount);
    // The tall renderer's band between two heights (fractions of the image
    // from its top); the image's height changes by `amount`.
    void renderBand(const std::shared_ptr<mtl::Texture>& source, double top, double bottom, bool bake, bool commit,
                    double amount);
    void renderCircleBrush(const CircleForceControl& control, BrushWarpRenderer& renderer, bool bake, bool commit);
    // Moves the move brush's grid by the control's last step.
    void stepMoveGrid();
    // Drops the display frame of move steps not yet drawn.
    void cancelMoveFrame();
    // Renders one brush event into the stroke texture, then previews, bakes
    // and commits the stroke; nothing at all when the stroke pass drew nothing.
    void renderStroke(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit, const StrokePass& pass);
    // A render target (shader read too) on the canvas's device.
    std::shared_ptr<mtl::Texture> makeTarget(const mtl::Texture& source, cg::Size sizeFactor) const;
    // The stroke texture for `source`: kept while the sizes agree.
    std::shared_ptr<mtl::Texture> strokeTexture(const mtl::Texture& source);
    // After a bake that changed the working texture's size: the image view
    // shows the baked picture, so that the visible image rectangle follows it.
    void showBakedPicture();
    // Lays the buffer view out for the image it shows, trims the insets to
    // it and brings the offset back into the new range.
    void fitLayoutToImage();
    void trimContentInsets();
    // The canvas changed size after a zoom: the buffer view, the content and
    // the offset follow it at the zoom kept.
    void followCanvasSizeWhileZoomed();
    // The canvas layer's next drawable, noting the size it is drawn at.
    std::shared_ptr<ca::MetalDrawable> nextCanvasDrawable();
    void presentFitted(const std::shared_ptr<mtl::Texture>& texture);
    void presentClearFrame();
    // After the canvas layer changed size: what it showed, drawn again fitted
    // to the new size (the pending preview, else the working texture).
    void drawAgainAtNewDrawableSize();

    BrushControl* activeBrushControl() const;
    void strokeDidBegin();
    void strokeValueDidChange(void (CanvasView::*render)(bool, bool));
    // A lifted or cancelled stroke is baked, committed and reported; a
    // dropped one leaves nothing.
    void strokeDidEnd(const BrushControl& brush, void (CanvasView::*render)(bool, bool),
                      void (CanvasViewDelegate::*report)());
    void discardStroke();
    void setMirrorHidden(bool hidden);
    void updateMirrorFrame(bool animated);
    void highlight(BrushControl& control);
    LimitControl* controlOf(ToolType type) const;
    std::array<LimitControl*, 13> controls() const;
    void commitPendingChanges();
    void reloadBodyControls();
    void willEditFaceControl();
    void willEditBodyControl();

    // relevantImage_'s texture: the one prepared for it, else converted now.
    std::shared_ptr<mtl::Texture> relevantImageTexture();
    // Has memory for pictures of the texture's size mapped ahead, off the
    // main thread, once for each size (and once more after a save let go of
    // it, pictureMemoryWasLetGo): an edit's end takes two such pictures
    // at once, and fresh pages cost the thread that first writes them dearly.
    void keepPictureMemoryReady(const mtl::Texture& texture);
    std::size_t readyPictureBytes_ = 0;

    std::shared_ptr<ui::Image> relevantImage_;
    // The image object the textures were converted from.
    std::weak_ptr<ui::Image> convertedImage_;
    // A conversion made ahead (prepareRelevantImage), for the image object
    // it was made of.
    struct Prepared {
        std::weak_ptr<ui::Image> image;
        std::shared_ptr<mtl::Texture> texture;
    };
    std::optional<Prepared> prepared_;
    // Whether the stroke under way has drawn into tempTextureForManual; until
    // it has, that texture holds an older stroke and the loupe reads the
    // working texture.
    bool strokeRendered_ = false;
    // The pending preview's pass, while hasChanges holds.
    PreviewPass shownPreview_;
    // The canvas layer's drawable size when it was last drawn into.
    cg::Size shownDrawableSize_;
    // The next display frame, while move steps wait to be drawn.
    std::shared_ptr<ca::DisplayLink> moveFrame_;
};

}  // namespace quillmoren
