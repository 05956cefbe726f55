/*
 * Builds and drives the consent form screen. loadView creates the labels and the two ScreenButtons
 * and hands them to a private page view that lays them out. viewDidLoad wires the buttons to the
 * tap handlers. Either tap stores the answer in the shared consent information and closes the
 * screen, passing the completion on to close.
 */
#include "platform/sdk/ConsentFormScreen.h"

#include "platform/ns/SharedSelf.h"
#include "platform/sdk/ConsentInformation.h"
#include "platform/sdk/ScreenButton.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace sdk {
namespace {

// Space around the content, and between the two buttons.
constexpr double margin = 24;
constexpr double buttonGap = 12;

// The form's page: the title and the text from the top, the two answers at
// the bottom, each as wide as the page within its margins.
class ConsentFormView : public ui::View {
public:
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> message;
    std::shared_ptr<ui::View> consent;
    std::shared_ptr<ui::View> doNotConsent;

    // Stacks the text downward from three margins below the safe top, and the buttons upward from
    // the safe bottom. Example: a 390 by 800 page with a bottom inset of 34 and 50-high buttons
    // gives a width of 342, Do not consent at y 692 and Consent at y 630.
    void layoutSubviews() override {
        const ui::EdgeInsets safe = safeAreaInsets();
        const cg::Rect b = bounds();
        const double width = b.size.width - 2 * margin;
        double y = safe.top + 3 * margin;
        title->setFrame({{margin, y}, {width, title->intrinsicContentSize().height}});
        y += title->frame().size.height + margin;
        message->setFrame({{margin, y}, {width, message->intrinsicContentSize().height}});
        double bottom = b.size.height - safe.bottom - margin;
        // Do not consent is placed first so it sits lowest, with Consent above it.
        for (const auto& button : {doNotConsent, consent}) {
            const double height = button->intrinsicContentSize().height;
            button->setFrame({{margin, bottom - height}, {width, height}});
            bottom -= height + buttonGap;
        }
    }
};

}  // namespace

ConsentFormScreen::ConsentFormScreen(Completion completion) : completion_(std::move(completion)) {}

ConsentFormScreen::~ConsentFormScreen() = default;

void ConsentFormScreen::loadView() {
    auto page = std::make_shared<ConsentFormView>();
    page->setBackgroundColor(ui::Color::white());

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText("Your privacy");
    titleLabel_->setFont(ui::Font::systemFont(28, ui::FontWeight::bold));
    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setText(
        "Quillmoren is free because it shows ads.\n"
        "May the ads you see be chosen by how\n"
        "you use the app? Your answer is kept\n"
        "on this device.");
    messageLabel_->setFont(ui::Font::systemFont(16));
    messageLabel_->setTextColor(ui::Color::darkGray());
    messageLabel_->setNumberOfLines(0);
    consentButton_ = std::make_shared<ScreenButton>("Consent", ui::Color::systemBlue(), ui::Color::white());
    doNotConsentButton_ =
        std::make_shared<ScreenButton>("Do not consent", ui::Color::white(0.93, 1), ui::Color::black());

    // The page keeps its own references so layoutSubviews can place each view without searching
    // its subviews.
    page->title = titleLabel_;
    page->message = messageLabel_;
    page->consent = consentButton_;
    page->doNotConsent = doNotConsentButton_;
    page->addSubview(titleLabel_);
    page->addSubview(messageLabel_);
    page->addSubview(consentButton_);
    page->addSubview(doNotConsentButton_);
    setView(page);
}

void ConsentFormScreen::viewDidLoad() {
    // Relies on loadView having already made both buttons.
    const auto self = ns::sharedSelf(this);
    consentButton_->addTarget(self, &ConsentFormScreen::consentTapped, ui::ControlEvents::touchUpInside);
    doNotConsentButton_->addTarget(self, &ConsentFormScreen::doNotConsentTapped, ui::ControlEvents::touchUpInside);
}

void ConsentFormScreen::consentTapped() { answer(ConsentAnswer::consent); }
void ConsentFormScreen::doNotConsentTapped() { answer(ConsentAnswer::doNotConsent); }

void ConsentFormScreen::answer(ConsentAnswer answer) {
    // A second tap while the form is closing does nothing, so the answer is stored and the
    // completion handed on only once.
    if (isClosing()) return;
    ConsentInformation::shared().storeAnswer(answer);
    // The completion is moved out of the screen into the close callback, where it gets no error.
    close([completion = std::move(completion_)] {
        if (completion) completion(std::nullopt);
    });
}

}  // namespace sdk
