#pragma once

// The crop screen as the program builds it, on the portrait, for window
// tests that start there: no interstitial is ready, so Next goes on at once.

#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/Error.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/ScriptedAds.h"

namespace qmtest {

// The crop screen's presenter; nothing calls it.
class CropPresenter : public quillmoren::CropViewControllerDelegate {
public:
    void cropViewControllerDidClose(quillmoren::CropViewController&) override {}
};

class CropScreenTest : public HarnessTest {
protected:
    void SetUp() override {
        const auto portrait = RealWindow::portrait();
        ASSERT_TRUE(portrait.problem.empty()) << portrait.problem;
        photo = portrait.photo;
        sdk::AppServices::configure();
        ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    }

    FreshPreferences preferences;
    ScriptedAds ads;
    std::shared_ptr<ui::Image> photo;
    std::shared_ptr<quillmoren::Resolver> resolver = std::make_shared<quillmoren::Resolver>();
    std::shared_ptr<CropPresenter> presenter = std::make_shared<CropPresenter>();
};

}  // namespace qmtest
