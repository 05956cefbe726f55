/*
 * Points the photo settings at two temporary folders for the object's lifetime, the pictures
 * folder and a thumbnails subfolder of a cache, and clears the front camera image. The destructor
 * waits for album writes and for every thumbnail lane's queue before handing the settings back
 * with nullopt. After that, the QTemporaryDir members' destructors remove both folders. write
 * makes files with controlled modification times.
 */
#include "platform/testing/TemporaryPictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <filesystem>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/Photos/PhotoAlbum.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailLoader.h"

namespace qmtest {

TemporaryPictures::TemporaryPictures() {
    ui::PhotoSettings::setPicturesFolder(path());
    ui::PhotoSettings::setThumbnailsFolder(thumbnailsPath());
    // An empty path means no front camera here, while the nullopt the destructor passes gives the
    // setting back.
    ui::PhotoSettings::setFrontCameraImage(std::string());
}

TemporaryPictures::~TemporaryPictures() {
    // The body runs before the members are destroyed, so pending writes and thumbnails finish
    // while their folders still exist.
    ui::PhotoAlbum::waitForWrites();
    // Every lane from 0 to maxLanes − 1 is drained, not only the ones a test used.
    for (std::size_t lane = 0; lane < ui::ThumbnailLoader::maxLanes; ++lane) ui::ThumbnailLoader::queue(lane).waitUntilIdle();
    ui::PhotoSettings::setPicturesFolder(std::nullopt);
    ui::PhotoSettings::setThumbnailsFolder(std::nullopt);
    ui::PhotoSettings::setFrontCameraImage(std::nullopt);
}

std::string TemporaryPictures::path() const { return folder_.path().toStdString(); }

std::string TemporaryPictures::albumPath() const { return ui::PhotoAlbum::folder(); }

std::string TemporaryPictures::thumbnailsPath() const { return cache_.path().toStdString() + "/thumbnails"; }

std::string TemporaryPictures::write(const std::string& relative, const QByteArray& bytes, int age) const {
    const std::filesystem::path path = std::filesystem::path(this->path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    // EXPECT_TRUE records a failure but carries on, so the path is returned even when the file
    // could not be opened.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(bytes);
    file.close();
    // The modification time is a fixed instant minus age seconds, so a file of age 60 is a minute
    // older than one of age 0.
    const auto time = std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000 - age));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time));
    return path.string();
}

void TemporaryPictures::setFrontCamera(const std::string& imagePath) {
    ui::PhotoSettings::setFrontCameraImage(imagePath);
}

void TemporaryPictures::finishWrites() {
    ui::PhotoAlbum::waitForWrites();
    // The loop repeats until runDue returns false.
    while (ns::MainQueue::shared().runDue()) {
    }
}

}  // namespace qmtest
