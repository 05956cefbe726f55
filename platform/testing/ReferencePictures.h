#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Pictures that pin what a pass draws: its output compared, byte by byte
// within a tolerance, with a reference PNG kept beside the tests. The
// references were written by the passes as they stood when the pictures were
// made; a pass that is made faster must keep drawing the same picture.
//
// Set QM_WRITE_REFERENCES=1 to (re)write the references instead of comparing.
namespace qmtest {

// A BGRA picture (rows in the order a texture stores them).
struct Picture {
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
};

// A premultiplied BGRA fixture with what resampling and colour maths find
// hard: smooth gradients in every channel, hard diagonal and vertical edges,
// one-pixel checks, near-black and near-white patches, and alpha that falls
// from opaque to clear (with a clear hole) over its bottom rows.
Picture referenceFixture(std::size_t width, std::size_t height);

// Whether `actual` is the picture `folder`/`name`.png, every byte within
// `tolerance`. On a mismatch it names the pixels that differ most and writes
// the actual picture as a snapshot (build/snapshots/<name>-actual.png).
::testing::AssertionResult matchesReference(const std::filesystem::path& folder, const std::string& name,
                                            const Picture& actual, int tolerance = 1);

}  // namespace qmtest
