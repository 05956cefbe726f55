#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/mtl/Sampling.h"

namespace {

using mtl::shader::Edge;
using mtl::shader::WordSink;

// Samples one texel apart along a row take the run path, eight pixels at a
// time; each must equal the same point sampled on its own. The texture's
// bytes end at its last texel, so a run that reads past the row shows up
// under the address sanitizer.
TEST(SamplingTest, RunsAlongARowGiveTheBytesOfSamplesTakenOneByOne) {
    constexpr int kWidth = 40, kHeight = 3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const mtl::shader::TextureArgument texture{bytes.data(), kWidth, kHeight, static_cast<std::size_t>(kWidth) * 4};

    struct Case {
        float firstX, rowY;
        int count;
    };
    // Fractions 0, ¼ and 0.8 of a texel; on a row's centre and between rows;
    // runs shorter and longer than a register, ending on the last texel.
    const Case cases[] = {{0.5f, 1.5f, 40}, {0.5f, 2.25f, 40}, {3.75f, 1.5f, 13}, {3.75f, 0.9f, 13},
                          {30.5f, 2.5f, 10}, {31.3f, 2.2f, 8},   {2.3f, 1.5f, 37},  {10.5f, 0.7f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.firstX << ", y " << c.rowY << ", " << c.count << " pixels");
        std::vector<float> xs(c.count), ys(c.count, c.rowY);
        for (int i = 0; i < c.count; ++i) xs[i] = c.firstX + static_cast<float>(i);
        for (Edge edge : {Edge::clamp, Edge::zero}) {
            std::vector<std::uint32_t> run(c.count), one(c.count);
            if (edge == Edge::clamp) {
                mtl::shader::sampleRow<Edge::clamp>(texture, c.rowY, xs.data(), c.count, WordSink{run.data()});
                mtl::shader::samplePoints<Edge::clamp>(texture, xs.data(), ys.data(), c.count, WordSink{one.data()});
            } else {
                mtl::shader::sampleRow<Edge::zero>(texture, c.rowY, xs.data(), c.count, WordSink{run.data()});
                mtl::shader::samplePoints<Edge::zero>(texture, xs.data(), ys.data(), c.count, WordSink{one.data()});
            }
            EXPECT_EQ(run, one);
        }
    }
}

}  // namespace
