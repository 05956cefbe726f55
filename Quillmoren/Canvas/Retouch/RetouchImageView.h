#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "Quillmoren/Canvas/Retouch/RetouchDisplayMode.h"
#include "Quillmoren/Canvas/Retouch/RetouchImageViewDelegate.h"
#include "platform/ca/Layer.h"
#include "platform/cg/BitmapContext.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/cg/Path.h"
#include "platform/ns/Coder.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace quillmoren {

// The retouch canvas's picture: the photo with a stack of draw commands
// (healed patches and erase strokes) replayed over it. The stack is the
// retouch's own undo history, a list and the index of the last command in
// effect; after every change the view replays the commands, renders the
// result into outputImage and reports what is available to its delegate.
// Its bounds are the photo's size in points, so commands hold photo points
// with the origin at the top left. It draws with layers only.
class RetouchImageView : public ui::View {
private:
    // A healed patch painted into `rect`, or an erase stroke that clears
    // everything painted before it along `path`.
    struct DrawImage {
        std::shared_ptr<const cg::Image> image;
        cg::Rect rect;
    };
    struct DrawMask {
        cg::Path path;
        double lineWidth;
    };
    using DrawCommand = std::variant<DrawImage, DrawMask>;

public:
    explicit RetouchImageView(const cg::Rect& frame = {});
    // Built from an archive, it is set up as with a frame.
    explicit RetouchImageView(const ns::Coder& coder);

    std::weak_ptr<RetouchImageViewDelegate> delegate;

    // The photo. Setting it makes it the output and the background layer's
    // bitmap; the commands and the command layer stay as they are.
    const std::shared_ptr<ui::Image>& inputImage() const { return inputImage_; }
    void setInputImage(std::shared_ptr<ui::Image> image);

    // The retouched result (the photo itself before any command).
    std::shared_ptr<ui::Image> outputImage;
    // The result at the view's on-screen size, for the loupe.
    std::shared_ptr<const cg::Image> outputMirrorCGImage;
    // Copied here by the canvas; nothing reads it.
    RetouchDisplayMode displayMode = RetouchDisplayMode::current;

    // The history, oldest first; commands after currentCommandIndex are the
    // redo tail, kept but not drawn. -1: none in effect.
    std::vector<DrawCommand> commands;
    std::int64_t currentCommandIndex = -1;

    std::shared_ptr<ca::Layer> contentLayer;
    // Shows the photo.
    std::shared_ptr<ca::Layer> backgroundLayer;
    // Shows the replayed commands, above the photo.
    std::shared_ptr<ca::Layer> drawCommandLayer;

    // Records a healed patch (rect in photo points), dropping the redo tail.
    void addImageCommand(std::shared_ptr<const cg::Image> image, const cg::Rect& rect);
    // Records an erase stroke, dropping the redo tail; nothing while the list
    // is empty (a list whose commands are all undone still takes one).
    void addMaskCommand(const cg::Path& path, double lineWidth);
    // A fresh start: no commands, none in effect, the command layer without
    // contents or mask, no display copy, the photo as the output. Reports
    // nothing.
    void removeAllCommands();
    // The erase preview: the command layer masked away along the stroke.
    void showEraseMask(const cg::Path& path, double lineWidth);

    // Replays the commands in effect into the command layer.
    void redrawCommands();
    // Renders the photo and the command layer (shown or not) into
    // outputImage and its display copy.
    void updateOutputImage();
    // Reports undo, redo, recover and erase, in this order.
    void updateHistoryButtons();

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void setupLayers();
    void addCommand(DrawCommand command);
    // An RGBA (premultiplied last) or grey-with-alpha context of the bounds
    // in whole pixels; absent when the bounds give no pixel.
    std::shared_ptr<cg::BitmapContext> makeBoundsContext(bool grey) const;

    std::shared_ptr<ui::Image> inputImage_;
};

}  // namespace quillmoren
