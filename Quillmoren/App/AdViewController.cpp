/*
 * Hosts one child view controller above a fixed-height strip. The child-taking constructor embeds
 * the child's view in topView straight away. viewDidLoad then adds topView and bottomView to the
 * root view and pins them: topView runs from the root's top down to the strip, and the strip sits
 * on the root's bottom edge. The strip's height constraint is kept in constraintForHeight.
 */
#include "Quillmoren/App/AdViewController.h"

#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Layout/LayoutConstraint.h"

namespace quillmoren {

AdViewController::AdViewController(std::shared_ptr<ui::ViewController> rootViewController)
    : topView(std::make_shared<ui::View>()),
      bottomView(std::make_shared<ui::View>()),
      rootViewController(std::move(rootViewController)),
      eventProvider(std::make_shared<EventProvider>()) {
    // This runs inside the constructor, so the call resolves to this class's embedChild even when
    // a subclass overrides it. topView is not yet in the root view here; that happens in
    // setupViews.
    if (this->rootViewController) embedChild(this->rootViewController, *topView);
}

// No child is embedded and rootViewController stays empty, so topView shows nothing until a child
// is added.
AdViewController::AdViewController(const ns::Coder& coder)
    : ui::ViewController(coder),
      topView(std::make_shared<ui::View>()),
      bottomView(std::make_shared<ui::View>()),
      eventProvider(std::make_shared<EventProvider>()) {}

void AdViewController::embedChild(const std::shared_ptr<ui::ViewController>& child, ui::View& containerView) {
    addChild(child);
    const auto childView = child->view();
    containerView.addSubview(childView);
    // The child's view is placed by the four edge constraints below, so size constraints derived
    // from its autoresizing mask must not compete with them.
    childView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        childView->leadingAnchor().constraint(containerView.leadingAnchor()),
        childView->trailingAnchor().constraint(containerView.trailingAnchor()),
        childView->topAnchor().constraint(containerView.topAnchor()),
        childView->bottomAnchor().constraint(containerView.bottomAnchor()),
    });
    // The child is told of its move only after its view has been added and pinned, which completes
    // the sequence that addChild began.
    child->didMove(this);
}

void AdViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // setupViews runs first because setupConstraints ties topView and bottomView to the root's
    // anchors and to each other, which needs both to already be subviews of the root.
    setupViews();
    setupConstraints();
}

void AdViewController::setupViews() {
    const auto root = view();
    topView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(topView);
    // The strip's colour comes from the asset catalog entry "app_fgColor".
    bottomView->setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));
    bottomView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(bottomView);
}

void AdViewController::setupConstraints() {
    // The view's own edges: the strip lies along the very bottom, below any
    // safe-area inset.
    const auto root = view();
    // The height is kept as a member so it can be reached after activation; it starts at
    // stripHeight, 30 points.
    constraintForHeight = bottomView->heightAnchor().constraint(stripHeight);
    ui::LayoutConstraint::activate({
        topView->leadingAnchor().constraint(root->leadingAnchor()),
        topView->trailingAnchor().constraint(root->trailingAnchor()),
        topView->topAnchor().constraint(root->topAnchor()),
        topView->bottomAnchor().constraint(bottomView->topAnchor()),
        bottomView->leadingAnchor().constraint(root->leadingAnchor()),
        bottomView->trailingAnchor().constraint(root->trailingAnchor()),
        bottomView->bottomAnchor().constraint(root->bottomAnchor()),
        constraintForHeight,
    });
}

}  // namespace quillmoren
