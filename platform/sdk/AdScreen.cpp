/*
 * Builds the page of a shown full-screen ad from the ad's format and unit ID, and links its close
 * button back to the ad. loadView makes every view and keeps the labels and the button in fields
 * for the accessors. viewDidLoad then wires the button, so it relies on loadView having run first.
 * AdScreenView places the views on each layout pass: the title, unit, badge and button are
 * subviews of the creative, so their frames are in the creative's coordinates.
 */
#include "platform/sdk/AdScreen.h"

#include "platform/ns/SharedSelf.h"
#include "platform/sdk/AdUnit.h"
#include "platform/sdk/FullScreenAd.h"
#include "platform/sdk/ScreenButton.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace sdk {
namespace {

constexpr double margin = 16;

// The creative's colour tells the formats apart at a glance.
ui::Color creativeColor(AdFormat format) {
    // Any value outside the three listed formats falls through to dark gray.
    switch (format) {
        case AdFormat::appOpen: return {0.16, 0.40, 0.85, 1};
        case AdFormat::interstitial: return {0.45, 0.25, 0.80, 1};
        case AdFormat::rewarded: return {0.10, 0.55, 0.35, 1};
    }
    return ui::Color::darkGray();
}

std::shared_ptr<ui::Label> makeLabel(const std::string& text, double size, ui::FontWeight weight) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFont(size, weight));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::center);
    return label;
}

// The ad's page: the creative fills the screen within a margin; the close
// button sits in its top right corner, the test mark in its top left one.
class AdScreenView : public ui::View {
public:
    std::shared_ptr<ui::View> creative;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> unit;
    std::shared_ptr<ui::Label> testAd;
    std::shared_ptr<ui::View> close;

    void layoutSubviews() override {
        const ui::EdgeInsets safe = safeAreaInsets();
        const cg::Rect b = bounds();
        // The area is inset by the margin on every side, below the top safe inset and above the
        // bottom one. Example: bounds 390×844 with safe top 47 and bottom 34 give origin (16, 63)
        // and size 358×731.
        const cg::Rect area{{margin, safe.top + margin},
                            {b.size.width - 2 * margin, b.size.height - safe.top - safe.bottom - 2 * margin}};
        creative->setFrame(area);
        const cg::Size titleSize = title->intrinsicContentSize();
        const double middle = area.size.height / 2;
        // The title's bottom edge sits on the creative's vertical middle, and the unit ID starts 8
        // points below it.
        title->setFrame({{0, middle - titleSize.height}, {area.size.width, titleSize.height}});
        const cg::Size unitSize = unit->intrinsicContentSize();
        unit->setFrame({{0, middle + 8}, {area.size.width, unitSize.height}});
        const cg::Size closeSize = close->intrinsicContentSize();
        // The button sits one margin in from the creative's top and right edges. With a width of
        // 358 and a button 80 wide, its x is 358 − 16 − 80 = 262.
        close->setFrame({{area.size.width - margin - closeSize.width, margin}, closeSize});
        if (testAd) {
            const cg::Size text = testAd->intrinsicContentSize();
            // The badge is the text plus 8 points of padding each side horizontally and 4
            // vertically. Its y centres it on the close button's row.
            const cg::Size badge{text.width + 16, text.height + 8};
            testAd->setFrame({{margin, margin + (closeSize.height - badge.height) / 2}, badge});
        }
    }
};

}  // namespace

AdScreen::AdScreen(std::shared_ptr<FullScreenPresentingAd> ad) : ad_(std::move(ad)) {}

AdScreen::~AdScreen() = default;

void AdScreen::loadView() {
    auto page = std::make_shared<AdScreenView>();
    page->setBackgroundColor(ui::Color::black());
    page->creative = std::make_shared<ui::View>();
    page->creative->setBackgroundColor(creativeColor(ad_->format()));
    page->creative->layer()->setCornerRadius(24);
    page->addSubview(page->creative);

    titleLabel_ = makeLabel(std::string(displayName(ad_->format())), 32, ui::FontWeight::bold);
    page->title = titleLabel_;
    page->unit = makeLabel(ad_->adUnitID(), 12, ui::FontWeight::regular);
    page->unit->setTextColor(ui::Color::white(1, 0.7));
    // The test mark is only made for IDs in the SDK's test table, so testAdLabel_ stays null for
    // any other unit.
    if (isTestAdUnitID(ad_->adUnitID())) {
        testAdLabel_ = makeLabel("Test ad", 13, ui::FontWeight::semibold);
        testAdLabel_->setBackgroundColor(ui::Color::white(0, 0.35));
        testAdLabel_->layer()->setCornerRadius(6);
        page->testAd = testAdLabel_;
    }
    closeButton_ = std::make_shared<ScreenButton>("Close", ui::Color::white(), ui::Color::black());
    page->close = closeButton_;
    page->creative->addSubview(page->title);
    page->creative->addSubview(page->unit);
    if (page->testAd) page->creative->addSubview(page->testAd);
    page->creative->addSubview(page->close);
    setView(page);
}

void AdScreen::viewDidLoad() {
    closeButton_->addTarget(ns::sharedSelf(this), &AdScreen::closeTapped,
                            ui::ControlEvents::touchUpInside);
}

void AdScreen::closeTapped() {
    // The block captures its own copy of the ad pointer, so the ad stays alive for the callback
    // even if the screen is gone by then. With no delegate set, closing tells no one.
    close([ad = ad_] {
        if (auto delegate = ad->fullScreenContentDelegate()) delegate->adDidDismissFullScreenContent(*ad);
    });
}

}  // namespace sdk
