/*
 * Gives each program event a fixed name and sends it through one private helper, which logs it to
 * the shared analytics client and echoes a marker line and the name to the console.
 */
#include "Quillmoren/Services/EventProvider.h"

#include "platform/ns/Console.h"
#include "platform/sdk/Analytics.h"

namespace quillmoren {

// Every public operation ends here, so a change here changes the logging of all events at once.
void EventProvider::log(const std::string& name) {
    sdk::Analytics::shared()->logEvent(name);
    ns::print("--->");
    ns::print(name);
}

// Names are fixed literals, so a changed string is recorded by the analytics client as a different
// event.
void EventProvider::logWelcomeGallery() { log("welcome_gallery"); }
void EventProvider::logWelcomeCamera() { log("welcome_camera"); }
void EventProvider::logCropNext() { log("crop_next"); }
void EventProvider::logExportSave() { log("export_save"); }
void EventProvider::logExportShare() { log("export_share"); }
void EventProvider::logHomeManual() { log("home_manual"); }
void EventProvider::logHomeFace() { log("home_face"); }
void EventProvider::logHomeBody() { log("home_body"); }
void EventProvider::logHomeAdjust() { log("home_adjust"); }
void EventProvider::logHomeSave() { log("home_Save"); }
void EventProvider::logManualMove() { log("manual_move"); }
void EventProvider::logManualShrink() { log("manual_shrink"); }
void EventProvider::logManualGrow() { log("manual_grow"); }
void EventProvider::logFaceHead() { log("face_head"); }
void EventProvider::logBodyNose() { log("body_nose"); }
void EventProvider::logFaceEye() { log("face_eye"); }
void EventProvider::logFaceNeck() { log("face_neck"); }
void EventProvider::logFaceLips() { log("face_lips"); }
void EventProvider::logBodyTall() { log("body_tall"); }
void EventProvider::logBodySlim() { log("body_slim"); }
void EventProvider::logBodyBreast() { log("body_breast"); }
void EventProvider::logBodyWaist() { log("body_waist"); }
void EventProvider::logBodyHips() { log("body_hips"); }
// Each wrapper forwards a single literal; the analytics client sees only the name, not which
// method sent it.
void EventProvider::logAdjustBrightness() { log("adjust_brightness"); }
void EventProvider::logAdjustContrast() { log("adjust_contrast"); }
void EventProvider::logAdjustSaturation() { log("adjust_saturation"); }

}  // namespace quillmoren
