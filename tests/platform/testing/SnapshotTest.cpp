#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"

namespace {

// Test output goes to the build folder (beside the bundle), never into the
// folder a test program happens to run from, such as the source tree.
TEST(Snapshot, WritesIntoTheBuildFolderWhereverTheTestRuns) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const std::string written = qmtest::writeSnapshot(image, "snapshot-location");
    const QStringList left = QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    ASSERT_TRUE(QDir::setCurrent(previous));

    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    const QString bundle = QString::fromLocal8Bit(std::getenv("QM_BUNDLE_DIR"));
    EXPECT_EQ(written, QDir::cleanPath(bundle + "/../snapshots/snapshot-location.png").toStdString());
    EXPECT_EQ(QImage(QString::fromStdString(written)).pixelColor(3, 1), QColor(Qt::red));
    QFile::remove(QString::fromStdString(written));
    // Names that would leave the folder are refused.
    EXPECT_TRUE(qmtest::writeSnapshot(image, "../escape").empty());
}

// The pixel facts fail where the pixels differ by more than the tolerance,
// and where the region is not wholly inside the image.
TEST(SnapshotPixels, RegionsMatchWithinTheToleranceOrFail) {
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    image.setPixelColor(3, 1, QColor(250, 0, 0));  // one pixel a little off
    image.setPixelColor(0, 1, Qt::blue);
    EXPECT_TRUE(qmtest::pixelIs(image, 3, 1, Qt::red, 5));
    EXPECT_FALSE(qmtest::pixelIs(image, 3, 1, Qt::red));
    EXPECT_TRUE(qmtest::regionIs(image, {1, 0, 3, 1}, Qt::red));
    EXPECT_FALSE(qmtest::regionIs(image, {0, 0, 2, 2}, Qt::red));
    EXPECT_FALSE(qmtest::regionIs(image, {2, 0, 3, 1}, Qt::red));  // past the right edge
    EXPECT_TRUE(qmtest::regionHas(image, {0, 0, 2, 2}, Qt::red, 0.75));
    EXPECT_FALSE(qmtest::regionHas(image, {0, 0, 2, 2}, Qt::red, 0.8));
    EXPECT_EQ(qmtest::pixelsOf({0.5, 1, 2, 1.2}, 3), QRect(1, 3, 7, 4));
}

}  // namespace
