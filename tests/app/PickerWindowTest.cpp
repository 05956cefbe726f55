// The picker's library sheet over a large Pictures folder (300 numbered
// photos, one that cannot be read, and 20,000 older ones in a folder below)
// in a window on the X server: the sheet shows before the folder is listed,
// its grid as the photos arrive, thumbnails fill in as they are made, and
// once the sheet has been idle a drag of a screen finds every thumbnail
// made. Each stage is written to build/snapshots/picker-window-*.png.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <string>

#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/testing/RealWindow.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoListing.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ThumbnailQueueHold.h"

namespace {

namespace fs = std::filesystem;

constexpr int photoCount = 300;
constexpr int olderCount = 20000;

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
        // Names of one older photo: the folder is large to list.
        const std::string older = pictures.write("older/o.jpg", numberedPhoto(0), 10 * photoCount);
        for (int i = 0; i < olderCount; ++i) fs::create_hard_link(older, older + std::to_string(i) + ".jpg");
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
    // The photo number the tile of `index` shows (the unreadable one is fourth).
    static int numberAt(std::size_t index) { return index < 3 ? int(index) : int(index) - 1; }
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    }

    qmtest::TemporaryPictures pictures;
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
};

TEST_F(PickerWindowTest, TheSheetShowsAtOnceFillsInAndAfterIdlingScrollsWithoutEmptyTiles) {
    qmtest::RealWindow real(harness, {390, 844}, root);
    auto picker = std::make_shared<ui::ImagePickerController>();
    auto thumbnails = std::make_unique<qmtest::ThumbnailQueueHold>();
    auto listing = std::make_unique<ns::WorkerQueue::HoldForTesting>(
        std::vector<const ns::WorkerQueue*>{&ui::PhotoListing::queue()});
    ASSERT_TRUE(root->present(picker, true));
    real.advance(1.0);
    auto& grid = *dynamic_cast<ui::PhotoLibraryScreenView&>(*picker->view()).grid();
    EXPECT_EQ(grid.count(), 0u) << "shown before the folder is listed";
    picture(real, "1-shown-at-once");

    listing.reset();
    ui::PhotoListing::queue().waitUntilIdle();
    real.advance(ui::PhotoGridView::stillTime);
    ASSERT_EQ(grid.count(), std::size_t(photoCount + 1 + olderCount + 1));
    ASSERT_TRUE(grid.tileAt(0));
    EXPECT_FALSE(grid.tileAt(0)->imageView()->image());
    const QImage pending = picture(real, "2-filling-in");
    EXPECT_FALSE(near(pending.pixelColor(middleOf(grid, 0)), colourOf(0))) << "no thumbnail yet";

    thumbnails.reset();
    harness.finishBackgroundWork();  // the tiles in view, then a screen below them
    const QImage filled = picture(real, "3-filled");
    EXPECT_TRUE(near(filled.pixelColor(middleOf(grid, 0)), colourOf(0)));
    EXPECT_TRUE(near(filled.pixelColor(middleOf(grid, 5)), colourOf(numberAt(5))));
    EXPECT_TRUE(grid.tileAt(3)->isUnreadable());

    // A slow drag of most of a screen, held before the lift so it does not
    // glide, with no thumbnail made meanwhile: every tile that comes into
    // view shows its thumbnail at once.
    thumbnails = std::make_unique<qmtest::ThumbnailQueueHold>();
    const cg::Rect area = grid.convertTo(grid.bounds(), nullptr);
    const double height = area.size.height * 0.9;
    const cg::Point from{area.midX(), area.maxY() - 20};
    real.press(from);
    for (int step = 1; step <= 30; ++step) real.move({from.x, from.y - height * step / 30});
    real.advance(0.3);
    real.release({from.x, from.y - height});
    real.advance(1.0);
    const auto shown = grid.indicesInView();
    ASSERT_GT(shown.first, 20u) << "scrolled";
    const QImage scrolled = picture(real, "4-scrolled-after-idle");
    for (std::size_t index = shown.first; index < shown.end; ++index) {
        ASSERT_TRUE(grid.tileAt(index)) << index;
        EXPECT_TRUE(grid.tileAt(index)->imageView()->image()) << index;
        const cg::Rect tile = grid.tileAt(index)->convertTo(grid.tileAt(index)->bounds(), nullptr);
        if (tile.minY() >= area.minY() && tile.maxY() <= area.maxY()) {
            EXPECT_TRUE(near(scrolled.pixelColor(middleOf(grid, index)), colourOf(numberAt(index)))) << index;
        }
    }
    thumbnails.reset();
    harness.finishBackgroundWork();

    // The screen's tiles are 96 pixels: their thumbnails went to "normal",
    // for the screens seen and those around them, not the whole folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(pictures.thumbnailsPath() + "/normal")) ++entries;
    EXPECT_GT(entries, 60u);
    EXPECT_LT(entries, std::size_t(photoCount));

    picker->dismiss(false);
    real.advance(1.0);
}

}  // namespace
