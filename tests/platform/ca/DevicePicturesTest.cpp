#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "platform/ca/DevicePictures.h"

namespace {

// A key whose picture lives as long as its owner.
struct OwnedKey {
    std::weak_ptr<int> owner;
    int id = 0;
    bool operator==(const OwnedKey& other) const { return id == other.id; }
    bool alive() const { return !owner.expired(); }
};

TEST(DevicePicturesTest, APictureIsMadeTheThirdTimeItIsAskedForKeptForItsOwnerAndTheLeastUsedGoesFirst) {
    ca::detail::DevicePictures<OwnedKey> kept(2);
    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    int made = 0;
    auto draw = [&](const OwnedKey& key, QColor color) {
        return kept.draw(painter, key, {2, 3}, {2, 2}, 1.0, [&](QPainter& into) {
            ++made;
            into.fillRect(0, 0, 2, 2, color);
        });
    };
    // Made the third time it is asked for among the last two asked for
    // without one: parts that are new every time (a photo zoomed) never are.
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
    EXPECT_FALSE(draw({a, 1}, Qt::red));
    EXPECT_FALSE(draw({a, 1}, Qt::red));
    EXPECT_FALSE(draw({b, 5}, Qt::red));
    EXPECT_FALSE(draw({b, 6}, Qt::red));
    EXPECT_FALSE(draw({a, 1}, Qt::red));  // a was forgotten
    EXPECT_FALSE(draw({b, 2}, Qt::red));
    EXPECT_FALSE(draw({a, 1}, Qt::red));
    EXPECT_FALSE(draw({b, 2}, Qt::red));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(draw({a, 1}, Qt::red));  // two parts asked for in turn are both kept
    EXPECT_TRUE(draw({b, 2}, Qt::blue));
    EXPECT_TRUE(draw({a, 1}, Qt::green));  // kept: drawn red again
    painter.end();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(target.pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(3, 4), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(4, 3), QColor(Qt::white));  // placed at the origin, its size
    EXPECT_EQ(target.pixelColor(2, 2), QColor(Qt::white));

    painter.begin(&target);
    auto keep = [&](const OwnedKey& key) { return draw(key, Qt::blue) || draw(key, Qt::blue) || draw(key, Qt::blue); };
    EXPECT_TRUE(draw({a, 1}, Qt::red));  // a used after b
    EXPECT_TRUE(keep({c, 3}));           // b goes
    EXPECT_EQ(made, 3);
    EXPECT_EQ(kept.count(), 2u);
    EXPECT_TRUE(draw({a, 1}, Qt::red));
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(keep({b, 2}));
    EXPECT_EQ(made, 4);

    // A picture whose owner has gone is let go.
    b.reset();
    c.reset();
    draw({a, 1}, Qt::red);
    EXPECT_EQ(kept.count(), 1u);
}

}  // namespace
