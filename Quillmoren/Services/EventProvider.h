#pragma once

#include <string>

namespace quillmoren {

// The analytics facade: one operation per event of the program. Each logs its
// event by plain name, without parameters, through the shared analytics
// client, and echoes "--->" and the name as two console lines.
class EventProvider {
public:
    // Kept as the program has it; no operation reads it: every build logs
    // and echoes.
    bool isDebugMode = true;

    // Photo choice.
    void logWelcomeGallery();
    void logWelcomeCamera();
    // Crop.
    void logCropNext();
    // Export.
    void logExportSave();
    void logExportShare();
    // Editor: opening a tool group, and Save.
    void logHomeManual();
    void logHomeFace();
    void logHomeBody();
    void logHomeAdjust();
    void logHomeSave();
    // Editor: a tool used in an applied session. The nose tool logs through
    // logBodyNose(); shadows and highlights log through logAdjustBrightness().
    void logManualMove();
    void logManualShrink();
    void logManualGrow();
    void logFaceHead();
    void logBodyNose();
    void logFaceEye();
    void logFaceNeck();
    void logFaceLips();
    void logBodyTall();
    void logBodySlim();
    void logBodyBreast();
    void logBodyWaist();
    void logBodyHips();
    void logAdjustBrightness();
    void logAdjustContrast();
    void logAdjustSaturation();

private:
    void log(const std::string& name);
};

}  // namespace quillmoren
