/*
 * Tests EventProvider. Every log method must send its event name to the shared analytics object
 * and print two lines, "--->" and then the name. SetUp installs a LocalAnalytics as the shared
 * instance and TearDown removes it, so each test's events land in its own recorder. The debug flag
 * starts true, and turning it off changes neither the lines printed nor the event sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Services/EventProvider.h"
#include "platform/sdk/Analytics.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::EventProvider;

class EventProviderTest : public qmtest::HarnessTest {
protected:
    // Installed before each test so that the provider's calls reach this recorder.
    void SetUp() override { sdk::Analytics::setShared(analytics); }
    // Clears the shared instance so a later test cannot record into this one's recorder.
    void TearDown() override { sdk::Analytics::setShared(nullptr); }

    std::shared_ptr<sdk::LocalAnalytics> analytics = std::make_shared<sdk::LocalAnalytics>();
};

TEST_F(EventProviderTest, EachEventReachesAnalyticsByNameAndEchoesTwoLines) {
    const struct {
        // A pointer to a member function lets one loop call each log method and check it against
        // its name.
        void (EventProvider::*log)();
        const char* name;
    } events[] = {
        {&EventProvider::logWelcomeGallery, "welcome_gallery"},
        {&EventProvider::logWelcomeCamera, "welcome_camera"},
        {&EventProvider::logCropNext, "crop_next"},
        {&EventProvider::logExportSave, "export_save"},
        {&EventProvider::logExportShare, "export_share"},
        {&EventProvider::logHomeManual, "home_manual"},
        {&EventProvider::logHomeFace, "home_face"},
        {&EventProvider::logHomeBody, "home_body"},
        {&EventProvider::logHomeAdjust, "home_adjust"},
        {&EventProvider::logHomeSave, "home_Save"},
        {&EventProvider::logManualMove, "manual_move"},
        {&EventProvider::logManualShrink, "manual_shrink"},
        {&EventProvider::logManualGrow, "manual_grow"},
        {&EventProvider::logFaceHead, "face_head"},
        {&EventProvider::logBodyNose, "body_nose"},
        {&EventProvider::logFaceEye, "face_eye"},
        {&EventProvider::logFaceNeck, "face_neck"},
        {&EventProvider::logFaceLips, "face_lips"},
        {&EventProvider::logBodyTall, "body_tall"},
        {&EventProvider::logBodySlim, "body_slim"},
        {&EventProvider::logBodyBreast, "body_breast"},
        {&EventProvider::logBodyWaist, "body_waist"},
        {&EventProvider::logBodyHips, "body_hips"},
        {&EventProvider::logAdjustBrightness, "adjust_brightness"},
        {&EventProvider::logAdjustContrast, "adjust_contrast"},
        {&EventProvider::logAdjustSaturation, "adjust_saturation"},
    };
    EventProvider provider;
    // A new provider starts in debug mode.
    EXPECT_TRUE(provider.isDebugMode);
    std::vector<std::string> expectedEvents;
    for (const auto& event : events) {
        // Cleared before each call so the check below sees only that call's two lines.
        harness.clearLines();
        (provider.*event.log)();
        expectedEvents.push_back(event.name);
        EXPECT_EQ(harness.lines(), (std::vector<std::string>{"--->", event.name}));
    }
    // The recorder holds every name, once each, in the order the methods were called.
    EXPECT_EQ(analytics->events(), expectedEvents);
}

TEST_F(EventProviderTest, LogsTheSameWhateverTheDebugFlag) {
    EventProvider provider;
    // Switching the flag off still prints the same two lines and sends the same event.
    provider.isDebugMode = false;
    provider.logHomeSave();
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{"--->", "home_Save"}));
    EXPECT_EQ(analytics->events(), std::vector<std::string>{"home_Save"});
}

}  // namespace
