// The picker's library sheet over 100 photos (and one that cannot be read)
// in a window on the X server: the sheet and its grid show before any
// thumbnail is made, thumbnails fill in as they arrive (a scroll shows made
// and pending tiles side by side), and they are kept in the thumbnail
// cache. Each stage is written to build/snapshots/picker-window-*.png.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <string>

#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ThumbnailQueueHold.h"

namespace {

namespace fs = std::filesystem;

constexpr int photoCount = 100;

QColor colourOf(int index) { return QColor::fromHsv((index * 37) % 360, 160, 220); }

// A small photo of its own colour, its number written on it.
QByteArray numberedPhoto(int index) {
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colourOf(index));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return jpeg;
}

class PickerWindowTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        const std::string unavailable = qmtest::RealWindow::unavailableReason();
        ASSERT_TRUE(unavailable.empty()) << unavailable;
        // Photo i is the i-th newest; the unreadable one sits fourth.
        for (int i = 0; i < photoCount; ++i) pictures.write("p" + std::to_string(i) + ".jpg", numberedPhoto(i), 2 * i);
        pictures.write("broken.jpg", "not a photo", 5);
        ui::Screen::main().setScale(0);  // the window system's, taken when layers are made
        root->view()->setBackgroundColor(ui::Color::white());
    }

    QImage picture(qmtest::RealWindow& real, const std::string& name) {
        real.waitForPaint();
        const QImage shown = real.grab();
        EXPECT_FALSE(qmtest::writeSnapshot(shown, "picker-window-" + name).empty()) << name;
        return shown;
    }
    // The middle of the tile showing `index`, in the window's pixels.
    static QPoint middleOf(const ui::PhotoGridView& grid, std::size_t index) {
        const cg::Rect r = grid.tileAt(index)->convertTo(grid.tileAt(index)->bounds(), nullptr);
        const double scale = ui::Screen::main().scale();
        return {int(r.midX() * scale), int(r.minY() * scale + 6)};
    }
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    }

    qmtest::TemporaryPictures pictures;
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
};

TEST_F(PickerWindowTest, TheSheetShowsAtOnceAndItsThumbnailsFillInAsTheyArrive) {
    qmtest::RealWindow real(harness, {390, 844}, root);
    auto picker = std::make_shared<ui::ImagePickerController>();
    auto hold = std::make_unique<qmtest::ThumbnailQueueHold>();
    ASSERT_TRUE(root->present(picker, true));
    real.advance(1.0);
    auto& grid = *dynamic_cast<ui::PhotoLibraryScreenView&>(*picker->view()).grid();
    ASSERT_EQ(grid.count(), std::size_t(photoCount + 1));
    const QImage pending = picture(real, "1-pending");
    ASSERT_TRUE(grid.tileAt(0));
    EXPECT_FALSE(grid.tileAt(0)->imageView()->image());
    EXPECT_FALSE(near(pending.pixelColor(middleOf(grid, 0)), colourOf(0))) << "no thumbnail yet";

    hold.reset();
    harness.finishBackgroundWork();
    const QImage filled = picture(real, "2-filled");
    EXPECT_TRUE(near(filled.pixelColor(middleOf(grid, 0)), colourOf(0)));
    EXPECT_TRUE(near(filled.pixelColor(middleOf(grid, 5)), colourOf(4))) << "after the unreadable one";
    EXPECT_TRUE(grid.tileAt(3)->isUnreadable());

    // Half a screen down with the queue held: the tiles come in empty below
    // those already made.
    hold = std::make_unique<qmtest::ThumbnailQueueHold>();
    grid.setContentOffset({0, grid.bounds().size.height / 2});
    const std::size_t last = grid.count() - 1;
    std::size_t lastShown = 0;
    for (std::size_t i = 0; i <= last; ++i)
        if (grid.tileAt(i)) lastShown = i;
    ASSERT_FALSE(grid.tileAt(lastShown)->imageView()->image());
    const QImage filling = picture(real, "3-filling-in");
    EXPECT_FALSE(near(filling.pixelColor(middleOf(grid, lastShown)), colourOf(int(lastShown) - 1)));
    hold.reset();
    harness.finishBackgroundWork();
    const QImage done = picture(real, "4-scrolled");
    EXPECT_TRUE(near(done.pixelColor(middleOf(grid, lastShown)), colourOf(int(lastShown) - 1)));

    // The screen's tiles are 96 pixels: their thumbnails went to "normal".
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(pictures.thumbnailsPath() + "/normal")) ++entries;
    EXPECT_GT(entries, 40u);
    EXPECT_LT(entries, std::size_t(photoCount));

    picker->dismiss(false);
    real.advance(1.0);
}

}  // namespace
