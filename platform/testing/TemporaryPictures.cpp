#include "platform/testing/TemporaryPictures.h"

#include "platform/ns/MainQueue.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/PhotoSettings.h"

namespace qmtest {

TemporaryPictures::TemporaryPictures() {
    ui::PhotoSettings::setPicturesFolder(path());
    ui::PhotoSettings::setFrontCameraImage(std::string());
}

TemporaryPictures::~TemporaryPictures() {
    ui::PhotoAlbum::waitForWrites();
    ui::PhotoSettings::setPicturesFolder(std::nullopt);
    ui::PhotoSettings::setFrontCameraImage(std::nullopt);
}

std::string TemporaryPictures::path() const { return folder_.path().toStdString(); }

std::string TemporaryPictures::albumPath() const { return ui::PhotoAlbum::folder(); }

void TemporaryPictures::setFrontCamera(const std::string& imagePath) {
    ui::PhotoSettings::setFrontCameraImage(imagePath);
}

void TemporaryPictures::finishWrites() {
    ui::PhotoAlbum::waitForWrites();
    while (ns::MainQueue::shared().runDue()) {
    }
}

}  // namespace qmtest
