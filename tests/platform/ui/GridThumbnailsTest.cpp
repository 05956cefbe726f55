#include "platform/ui/Photos/GridThumbnails.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <mutex>
#include <vector>

#include "ThumbnailQueueHold.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"

namespace {

using Ids = std::vector<std::size_t>;

// The order thumbnails were made in, across lanes.
struct MadeOrder {
    std::mutex mutex;
    Ids ids;
    Ids taken() {
        std::lock_guard lock(mutex);
        return std::exchange(ids, {});
    }
};

class GridThumbnailsTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<MadeOrder> made = std::make_shared<MadeOrder>();
    Ids arrived;
    // One lane, so that the order thumbnails are made in is the order asked;
    // photo 7 has none.
    ui::GridThumbnails thumbnails{
        [made = made](std::size_t id) -> ui::GridThumbnails::Make {
            return [made, id]() -> ui::ImageDecodeResult {
                std::lock_guard lock(made->mutex);
                made->ids.push_back(id);
                if (id == 7) return {nullptr, "no thumbnail"};
                QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
                pixel.fill(Qt::red);
                return {ui::Image::make(cg::imageFromQImage(pixel)), {}};
            };
        },
        [this](std::size_t id, const ui::ImageDecodeResult&) { arrived.push_back(id); }, 1};
};

TEST_F(GridThumbnailsTest, TheTilesInViewGoFirstThenThoseAroundWhileIdleAndOnlyThoseAreKept) {
    thumbnails.show({1, 2, 3}, {4, 5, 6, 7});
    harness.finishBackgroundWork();
    EXPECT_EQ(made->taken(), (Ids{1, 2, 3, 4, 5, 6, 7}));
    for (std::size_t id = 1; id <= 6; ++id) EXPECT_TRUE(thumbnails.kept(id)) << id;
    EXPECT_FALSE(thumbnails.kept(7)) << "failed: nothing kept, and not asked again";

    {
        qmtest::ThumbnailQueueHold hold;
        // Idle: one around the view is asked for...
        thumbnails.show({}, {20, 21, 4});
        // ...and withdrawn when a tile comes into view, which goes first.
        thumbnails.show({30}, {20, 21, 4});
        EXPECT_TRUE(thumbnails.kept(4)) << "still around";
        EXPECT_FALSE(thumbnails.kept(1)) << "let go once neither in view nor around";
    }
    harness.finishBackgroundWork();
    EXPECT_EQ(made->taken(), (Ids{30, 20, 21}));

    // Forgotten, a photo is made again once shown.
    thumbnails.forget(30);
    EXPECT_FALSE(thumbnails.kept(30));
    thumbnails.show({30}, {});
    harness.finishBackgroundWork();
    EXPECT_EQ(made->taken(), (Ids{30}));
    EXPECT_EQ(arrived, (Ids{1, 2, 3, 4, 5, 6, 7, 30, 20, 21, 30})) << "each made, once";
}

}  // namespace
