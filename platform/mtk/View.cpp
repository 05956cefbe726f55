/*
 * A view that draws through a Metal layer, calling its delegate either on display-link ticks or on
 * system redraws. The display link exists only while the view is unpaused, not in on-demand mode,
 * and shown in a window. updateLoop brings the link in line with that state. It runs from the
 * setters, on moving to a superview, and after every transaction commit through a shared list of
 * weak views. Each draw calls the delegate and then drops the cached drawable, so the next draw
 * fetches a fresh one.
 */
#include "platform/mtk/View.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ca/DisplayLink.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mtk {
namespace {

std::shared_ptr<ca::MetalLayer> makeLayer(std::shared_ptr<mtl::Device> device) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(std::move(device));
    layer->setPixelFormat(mtl::PixelFormat::bgra8Unorm);
    // The contents scale is read from the main screen once, at creation.
    layer->setContentsScale(ui::Screen::main().scale());
    return layer;
}

}  // namespace

View::View(const cg::Rect& frame, std::shared_ptr<mtl::Device> device) : View(frame, makeLayer(std::move(device))) {}

View::View(const cg::Rect& frame, std::shared_ptr<ca::MetalLayer> layer)
    : ui::View(frame, layer), metalLayer_(std::move(layer)) {
    // The observer captures a raw this, which is why the destructor clears it.
    metalLayer_->setDrawableSizeObserver([this](cg::Size size) {
        if (auto delegate = delegate_.lock()) delegate->drawableSizeWillChange(*this, size);
    });
}

View::~View() {
    // Clearing the observer and invalidating the link stops either from calling into this view
    // after it is gone.
    metalLayer_->setDrawableSizeObserver(nullptr);
    if (displayLink_) displayLink_->invalidate();
}

// ---- The draw loop ----

namespace {

// The views whose loop follows their state, re-checked after every commit.
std::vector<std::weak_ptr<View>>& loopViews() {
    static std::vector<std::weak_ptr<View>> views;
    return views;
}

}  // namespace

void View::registerForCommits(const std::shared_ptr<View>& view) {
    // A static local, so the commit observer is registered once, on the first call, and stays for
    // the process.
    static const ca::Transaction::ObserverId observer = ca::Transaction::addCommitObserver([] {}, [] {
        auto& views = loopViews();
        // Dead views are pruned before each pass, keeping the list from growing.
        std::erase_if(views, [](const auto& weak) { return weak.expired(); });
        // A loop may start or stop views of its own: work on a copy.
        for (const auto& weak : std::vector(views))
            if (const auto alive = weak.lock()) alive->updateLoop();
    });
    (void)observer;
    // The flag keeps a view that moves many times from being listed twice.
    if (view->registered_) return;
    view->registered_ = true;
    loopViews().push_back(view);
}

void View::didMoveToSuperview() {
    registerForCommits(ns::sharedSelf(this));
    updateLoop();
}

void View::setPaused(bool paused) {
    paused_ = paused;
    updateLoop();
}

void View::setEnableSetNeedsDisplay(bool enable) {
    enableSetNeedsDisplay_ = enable;
    updateLoop();
}

void View::setPreferredFramesPerSecond(int framesPerSecond) {
    // Out-of-range rates are held to 1–60: 0 becomes 1 and 120 becomes 60.
    preferredFramesPerSecond_ = std::clamp(framesPerSecond, 1, 60);
}

bool View::isShownInWindow() const {
    if (!window()) return false;
    // A hidden ancestor hides the view, as does having no window.
    for (const ui::View* view = this; view; view = view->superview())
        if (view->isHidden()) return false;
    return true;
}

void View::updateLoop() {
    const bool running = displayLink_ && displayLink_->isValid();
    const bool wanted = !paused_ && !enableSetNeedsDisplay_ && isShownInWindow();
    // When the state already matches, nothing changes, so a commit does not rebuild a running
    // link.
    if (wanted == running) return;
    // A link that exists but is no longer valid counts as not running and is dropped here too.
    if (displayLink_) displayLink_->invalidate();
    displayLink_.reset();
    if (!wanted) return;
    displayLink_ = ca::DisplayLink::make(ns::sharedSelf(this), &View::displayLinkFired);
    displayLink_->add();
}

void View::displayLinkFired(ca::DisplayLink& link) {
    // Display frames are counted on the clock, so a rate that divides 60
    // draws on every n-th of them.
    const long long interval = std::max(1, 60 / preferredFramesPerSecond_);
    // Rounding the timestamp to a frame index absorbs jitter in the tick times.
    const long long frame = std::llround(link.timestamp() / ca::DisplayLink::frameDuration);
    if (frame % interval == 0) draw();
}

void View::draw() {
    // A draw that the delegate starts from inside draw is ignored.
    if (drawing_) return;
    drawing_ = true;
    // Keeps the view alive if the delegate drops the last other reference during its draw.
    const auto keepSelf = shared_from_this();
    if (const auto delegate = delegate_.lock()) delegate->draw(*this);
    // The drawable lasts for one draw only.
    currentDrawable_.reset();
    drawing_ = false;
}

void View::draw(const cg::Rect& rect) {
    ui::View::draw(rect);  // the layer keeps the Metal layer's contents
    // In on-demand mode, a system redraw of a visible view is what calls the delegate.
    if (enableSetNeedsDisplay_ && isShownInWindow()) draw();
}

std::shared_ptr<ca::MetalDrawable> View::currentDrawable() {
    // Fetched lazily and cached until the end of the current draw; waiting for it may block.
    if (!currentDrawable_) currentDrawable_ = metalLayer_->waitForNextDrawable();
    return currentDrawable_;
}

std::optional<mtl::RenderPassDescriptor> View::currentRenderPassDescriptor() {
    const auto drawable = currentDrawable();
    if (!drawable) return std::nullopt;
    mtl::RenderPassDescriptor descriptor;
    auto& attachment = descriptor.colorAttachments[0];
    attachment.texture = drawable->texture();
    // Each pass clears to clearColor_ and stores the result in the drawable's texture.
    attachment.loadAction = mtl::LoadAction::clear;
    attachment.storeAction = mtl::StoreAction::store;
    attachment.clearColor = clearColor_;
    return descriptor;
}

// ---- end of the draw loop ----

}  // namespace mtk
