/*
 * Shows the photo with its recorded retouch commands and keeps a rendered copy of the result. The
 * view's layer holds a content layer with two layers in it: a background layer for the photo and a
 * command layer for the replayed commands. All three are sized to the bounds in photo points.
 * Commands and `currentCommandIndex` form an undo history: `addCommand` drops the redo tail and
 * appends. It then replays the commands in effect, renders `outputImage` and its loupe-sized copy,
 * and reports availability to the delegate. `showEraseMask` previews an erase by masking the
 * command layer without recording anything.
 */
#include "Quillmoren/Canvas/Retouch/RetouchImageView.h"

#include <cmath>

#include "Quillmoren/Canvas/Retouch/RetouchLayerChanges.h"
#include "platform/ns/FatalError.h"

namespace quillmoren {
namespace {

// A side in points as whole pixels, truncated. A side that is not a finite
// number a 64-bit integer can hold is a programming error.
std::size_t wholePixels(double side) {
    if (!std::isfinite(side) || std::fabs(side) >= 9.2e18) ns::fatalError("view size is not a representable number");
    // Sides below 1 give 0; 3.9 gives 3.
    return side >= 1 ? static_cast<std::size_t>(side) : 0;
}

std::shared_ptr<cg::BitmapContext> makeContext(cg::Size size, bool grey) {
    const std::size_t width = wholePixels(size.width), height = wholePixels(size.height);
    // The grey context serves the erase mask only; every other context is RGB.
    if (grey)
        return cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceGray(),
                                       cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
    return cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceRGB(),
                                   cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
}

// Clears along `path` (top-down points in a view `height` high) in a context
// whose own space is bottom-up.
void clearAlong(cg::BitmapContext& context, const cg::Path& path, double lineWidth, double height) {
    context.saveGState();
    context.translateBy(0, height);
    context.scaleBy(1, -1);
    // The clear blend mode zeroes every pixel under the stroke, whatever its colour.
    context.setBlendMode(cg::BlendMode::clear);
    context.setStrokeColor(cg::Color::clear());
    context.setLineWidth(lineWidth);
    context.setLineCap(cg::LineCap::round);
    context.setLineJoin(cg::LineJoin::round);
    context.addPath(path);
    context.strokePath();
    context.restoreGState();
}

}  // namespace

RetouchImageView::RetouchImageView(const cg::Rect& frame) : ui::View(frame) { setupLayers(); }

RetouchImageView::RetouchImageView(const ns::Coder& coder) : ui::View(coder) { setupLayers(); }

void RetouchImageView::setupLayers() {
    contentLayer = std::make_shared<ca::Layer>();
    layer()->addSublayer(contentLayer);
    backgroundLayer = std::make_shared<ca::Layer>();
    contentLayer->addSublayer(backgroundLayer);
    drawCommandLayer = std::make_shared<ca::Layer>();
    contentLayer->addSublayer(drawCommandLayer);
}

void RetouchImageView::setInputImage(std::shared_ptr<ui::Image> image) {
    inputImage_ = std::move(image);
    // Until commands are rendered, the output is the photo itself.
    outputImage = inputImage_;
    backgroundLayer->setContents(inputImage_ ? inputImage_->cgImage() : nullptr);
}

void RetouchImageView::layoutSubviews() {
    ui::View::layoutSubviews();
    const cg::Rect b = bounds();
    // Like every layer change of the view, without an implicit slide.
    withoutLayerAnimation([&] {
        contentLayer->setFrame(b);
        backgroundLayer->setFrame(b);
        drawCommandLayer->setFrame(b);
    });
}

void RetouchImageView::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    // The output is rendered again once the view is in the hierarchy.
    updateOutputImage();
}

// History

void RetouchImageView::addImageCommand(std::shared_ptr<const cg::Image> image, const cg::Rect& rect) {
    addCommand(DrawImage{std::move(image), rect});
}

void RetouchImageView::addMaskCommand(const cg::Path& path, double lineWidth) {
    // An erase needs something recorded before it, in effect or not.
    if (commands.empty()) return;
    addCommand(DrawMask{path, lineWidth});
}

void RetouchImageView::addCommand(DrawCommand command) {
    // Example: with 5 commands at index 2 after two undos, 3 are kept and the new command becomes
    // index 3.
    const auto kept = static_cast<std::size_t>(currentCommandIndex + 1);
    if (kept < commands.size()) commands.resize(kept);
    commands.push_back(std::move(command));
    currentCommandIndex = static_cast<std::int64_t>(commands.size()) - 1;
    redrawCommands();
    updateOutputImage();
    updateHistoryButtons();
}

void RetouchImageView::removeAllCommands() {
    commands.clear();
    // An index of −1 means no command is in effect.
    currentCommandIndex = -1;
    withoutLayerAnimation([&] {
        drawCommandLayer->setContents(nullptr);
        drawCommandLayer->setMask(nullptr);
    });
    outputMirrorCGImage = nullptr;
    outputImage = inputImage_;
}

void RetouchImageView::updateHistoryButtons() {
    const auto receiver = delegate.lock();
    if (!receiver) return;
    const auto last = static_cast<std::int64_t>(commands.size()) - 1;
    receiver->setUndoButtonEnabled(currentCommandIndex >= 0);
    // Example: 3 commands at index 1 enable redo; at index 2 they do not.
    receiver->setRedoButtonEnabled(currentCommandIndex < last);
    receiver->setRecoverButtonEnabled(currentCommandIndex >= 0);
    receiver->setEraseButtonEnabled(currentCommandIndex >= 0);
}

// Drawing

void RetouchImageView::redrawCommands() {
    // An empty history leaves the command layer's contents alone and resets only the output.
    if (commands.empty()) {
        outputImage = inputImage_;
        return;
    }
    // The bounds are the photo size, so patch rectangles in photo points map one to one onto
    // pixels.
    const auto context = makeContext(bounds().size, false);
    if (!context) return;
    const double height = bounds().size.height;
    // Commands past the current index are undone and are skipped, not replayed.
    for (std::int64_t i = 0; i <= currentCommandIndex && i < static_cast<std::int64_t>(commands.size()); ++i) {
        const DrawCommand& command = commands[static_cast<std::size_t>(i)];
        if (const auto* patch = std::get_if<DrawImage>(&command)) {
            // The top-left rectangle in the context's bottom-up space.
            const cg::Rect r = patch->rect;
            // Example: height 4000 and a rect at y 100 of height 50 are drawn at y 3850.
            context->draw(patch->image, cg::Rect(r.origin.x, height - r.origin.y - r.size.height, r.size.width,
                                                 r.size.height));
        } else {
            const auto& erase = std::get<DrawMask>(command);
            // An erase clears only earlier patches; the photo in the background layer is
            // untouched.
            clearAlong(*context, erase.path, erase.lineWidth, height);
        }
    }
    const auto replayed = context->makeImage();
    withoutLayerAnimation([&] { drawCommandLayer->setContents(replayed); });
}

void RetouchImageView::updateOutputImage() {
    const auto context = makeContext(bounds().size, false);
    if (!context) return;
    context->translateBy(0, bounds().size.height);
    context->scaleBy(1, -1);
    // The retouch counts whether or not compare hides it on screen.
    const bool hidden = drawCommandLayer->isHidden();
    drawCommandLayer->setHidden(false);
    contentLayer->render(*context);
    // The layer's hidden state is put back as it was, so compare still works on screen.
    drawCommandLayer->setHidden(hidden);
    const auto rendered = context->makeImage();
    if (!rendered) return;
    // Scale 1 keeps the output's point size equal to its pixel size, the photo's bounds.
    outputImage = ui::Image::make(rendered, 1, ui::Image::Orientation::up);

    // The same at the size the view takes on screen, for the loupe.
    const cg::Size shown = frame().size;
    if (const auto mirror = makeContext(shown, false)) {
        mirror->draw(rendered, cg::Rect(0, 0, shown.width, shown.height));
        outputMirrorCGImage = mirror->makeImage();
    }
}

void RetouchImageView::showEraseMask(const cg::Path& path, double lineWidth) {
    const auto context = makeContext(bounds().size, true);
    if (!context) return;
    const cg::Size size = bounds().size;
    context->saveGState();
    context->translateBy(0, size.height);
    context->scaleBy(1, -1);
    context->setFillColor(cg::Color::white());
    context->fill(cg::Rect(0, 0, size.width, size.height));
    context->restoreGState();
    // Along the stroke the mask becomes transparent and hides the command layer; elsewhere it
    // stays opaque white and shows it.
    clearAlong(*context, path, lineWidth, size.height);
    const auto mask = context->makeImage();
    withoutLayerAnimation([&] {
        auto maskLayer = std::make_shared<ca::Layer>();
        maskLayer->setFrame(cg::Rect(0, 0, size.width, size.height));
        maskLayer->setContents(mask);
        drawCommandLayer->setMask(maskLayer);
    });
}

}  // namespace quillmoren
