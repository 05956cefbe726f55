/*
 * Checks that copying an image puts it on the general pasteboard as it displays, with its
 * orientation applied and one pixel per stored pixel, and that copying an image with no bitmap
 * leaves no image there.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/ui/Photos/Pasteboard.h"
#include "platform/ui/Photos/ShareActions.h"

namespace {

using Orientation = ui::Image::Orientation;

TEST(ShareActions, CopyPutsTheImageAsItDisplaysOnTheClipboard) {
    // Stored 3 × 2, mirrored left to right to display.
    QImage stored(3, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) stored.setPixel(x, y, qRgb(x * 80, y * 200, 30));
    ui::ShareActions::copy(ui::Image::make(cg::imageFromQImage(stored), 2, Orientation::upMirrored));

    const auto copied = ui::Pasteboard::general().image();
    ASSERT_TRUE(copied);
    const QImage pixels = cg::toQImage(*copied->cgImage()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(pixels.size(), QSize(3, 2)) << "one pixel per stored pixel";
    // Mirroring left to right sends displayed x to stored 2 - x, so displayed column 0 must hold
    // stored column 2, with red 160.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixels.pixel(x, y), stored.pixel(2 - x, y)) << x << ", " << y;

    ui::ShareActions::copy(ui::Image::makeWithoutBitmap({4, 4}));
    EXPECT_FALSE(ui::Pasteboard::general().image()) << "nothing to copy clears the clipboard";
}

}  // namespace
