/*
 * Blocks a set of views at once and, after a delay, shows a spinner badge over a host view until
 * ended. The constructor records each view's enabled state, interaction and alpha, then disables
 * controls with setEnabled and other views with user interaction. It also queues a cancellable
 * work item on the main queue. That item holds only a weak pointer to State, so it does nothing
 * once State is gone; otherwise show dims the blocked views and adds the badge. end runs once,
 * whether called directly or by the destructor: it cancels a pending show, removes the badge, and
 * restores each blocked view that still exists.
 */
#include "platform/ui/BusyIndicator.h"

#include "platform/ns/MainQueue.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"

namespace ui {
namespace {
constexpr double badgeSide = 56;
constexpr double badgeCornerRadius = 12;
constexpr double badgeAlpha = 0.55;
}  // namespace

struct BusyIndicator::State {
    struct Blocked {
        std::weak_ptr<View> view;
        bool enabled = true;
        bool interaction = true;
        double alpha = 1;
    };

    std::weak_ptr<View> host;
    std::vector<Blocked> blocked;
    ns::WorkItemPtr showing;
    std::shared_ptr<View> badge;
    std::shared_ptr<ActivityIndicatorView> indicator;
    bool ended = false;

    void show() {
        const auto into = host.lock();
        if (ended || !into) return;
        for (const Blocked& entry : blocked) {
            // Dims each view relative to the alpha recorded at construction, so restoring later
            // gives back the exact original.
            if (const auto view = entry.view.lock()) view->setAlpha(entry.alpha * dimmedAlpha);
        }
        // A dark rounded badge under the spokes keeps them visible over any
        // picture.
        badge = std::make_shared<View>();
        badge->setBackgroundColor(Color::black().withAlphaComponent(badgeAlpha));
        badge->layer()->setCornerRadius(badgeCornerRadius);
        badge->setUserInteractionEnabled(false);
        const cg::Rect b = into->bounds();
        // Centred in the host: a 320 × 480 host gives the frame (132, 212, 56, 56). The four
        // flexible margins keep it centred when the host resizes.
        badge->setFrame({b.midX() - badgeSide / 2, b.midY() - badgeSide / 2, badgeSide, badgeSide});
        badge->setAutoresizingMask(AutoresizingMask::flexibleLeftMargin | AutoresizingMask::flexibleRightMargin |
                                   AutoresizingMask::flexibleTopMargin | AutoresizingMask::flexibleBottomMargin);
        indicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::medium);
        indicator->setColor(Color::white());
        const cg::Size side = indicator->intrinsicContentSize();
        // The 20-point indicator sits at (18, 18) in the 56-point badge.
        indicator->setFrame({(badgeSide - side.width) / 2, (badgeSide - side.height) / 2, side.width, side.height});
        badge->addSubview(indicator);
        into->addSubview(badge);
        indicator->startAnimating();
    }

    void end() {
        if (ended) return;
        ended = true;
        // Cancels the show if it has not run yet. The constructor always sets showing before end
        // can be called.
        showing->cancel();
        // The indicator exists only if show ran, so the badge is removed only then.
        if (indicator) {
            indicator->stopAnimating();
            badge->removeFromSuperview();
            indicator.reset();
            badge.reset();
        }
        for (const Blocked& entry : blocked) {
            const auto view = entry.view.lock();
            if (!view) continue;
            view->setAlpha(entry.alpha);
            // Restores through the same path that blocked the view: controls get their enabled
            // state back, and other views their interaction. A control's user-interaction flag is
            // never touched.
            if (auto* control = dynamic_cast<Control*>(view.get())) {
                control->setEnabled(entry.enabled);
            } else {
                view->setUserInteractionEnabled(entry.interaction);
            }
        }
    }
};

BusyIndicator::BusyIndicator(const std::shared_ptr<View>& host, const std::vector<std::shared_ptr<View>>& blocked)
    : state_(std::make_shared<State>()) {
    state_->host = host;
    for (const auto& view : blocked) {
        if (!view) continue;
        // enabled starts true and is read back only for controls, which overwrite it below.
        State::Blocked entry{view, true, view->isUserInteractionEnabled(), view->alpha()};
        if (auto* control = dynamic_cast<Control*>(view.get())) {
            entry.enabled = control->isEnabled();
            control->setEnabled(false);
        } else {
            view->setUserInteractionEnabled(false);
        }
        state_->blocked.push_back(std::move(entry));
    }
    // The queued item captures only a weak pointer, so the main queue does not keep State alive.
    const std::weak_ptr<State> weak = state_;
    state_->showing = std::make_shared<ns::WorkItem>([weak] {
        if (const auto state = weak.lock()) state->show();
    });
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + delay, state_->showing);
}

BusyIndicator::~BusyIndicator() { end(); }

// True only between show running and end.
bool BusyIndicator::isShowing() const { return state_->indicator != nullptr; }

std::shared_ptr<ActivityIndicatorView> BusyIndicator::indicator() const { return state_->indicator; }

void BusyIndicator::end() { state_->end(); }

}  // namespace ui
