#pragma once

#include <memory>

#include "Quillmoren/App/SplashViewModel.h"
#include "Quillmoren/App/SplashViewWireframe.h"
#include "Quillmoren/Screens/ViewController.h"
#include "platform/ns/MainQueue.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace ui

namespace quillmoren {

// Whom the splash screen hands over to, once, when its time is up.
class SplashViewControllerDelegate {
public:
    virtual ~SplashViewControllerDelegate() = default;
    // For a user who has not completed the onboarding.
    virtual void showOnboarding() = 0;
    // For a user who has.
    virtual void showWelcome() = 0;
};

// The launch screen: the application's name at the centre of a white
// screen, its icon above and a spinner below. When the view loads it reads
// whether the onboarding was completed and, handOverDelay seconds later,
// hands over to its delegate accordingly, if both still exist then.
class SplashViewController : public ViewController {
public:
    static constexpr ns::TimeInterval handOverDelay = 3.0;
    // The column's gaps: icon to name, name to spinner.
    static constexpr double spacing = 10;
    static constexpr double titleFontSize = 28;

    SplashViewController(std::shared_ptr<SplashViewModel> model,
                         std::shared_ptr<SplashViewWireframe> wireframe);
    // Stops the program.
    explicit SplashViewController(const ns::Coder& coder);

    std::weak_ptr<SplashViewControllerDelegate> delegate;
    std::shared_ptr<SplashViewModel> model;
    std::shared_ptr<SplashViewWireframe> wireframe;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::ActivityIndicatorView> indicatorView;
    // Kept, unused: the hand-over has a fixed delay and is not kept.
    double timeout = 4.0;
    ns::WorkItemPtr timeoutWorkItem;

    void viewDidLoad() override;

protected:
    virtual void setupViews();
    virtual void setupConstraints();

private:
    void scheduleHandOver(bool didPassOnboarding);
};

}  // namespace quillmoren
