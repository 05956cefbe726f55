#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <string>

namespace qmtest {

// A fresh, empty Pictures folder for one test, a thumbnail cache of its own
// (not made until used), and no front camera unless the test names one.
// Going away, it lets every album write and thumbnail end (so none lands in
// the next test's folders), removes the folders and gives the settings back
// to the user's.
class TemporaryPictures {
public:
    TemporaryPictures();
    ~TemporaryPictures();
    TemporaryPictures(const TemporaryPictures&) = delete;
    TemporaryPictures& operator=(const TemporaryPictures&) = delete;

    // The Pictures folder.
    std::string path() const;
    // Its album folder (which writes make when missing).
    std::string albumPath() const;
    // The thumbnail cache's folder (which thumbnails make when missing).
    std::string thumbnailsPath() const;

    // Writes `bytes` to `relative` below the Pictures folder (making its
    // folders), last modified `age` seconds before a fixed time, so that the
    // oldest file has the largest age. Returns its path.
    std::string write(const std::string& relative, const QByteArray& bytes, int age = 0) const;

    // Names an image file for the front camera (empty: none).
    void setFrontCamera(const std::string& imagePath);

    // Runs every album write asked for to its end and then the main queue
    // until it is idle: their completions have run.
    static void finishWrites();

private:
    QTemporaryDir folder_;
    QTemporaryDir cache_;
};

}  // namespace qmtest
