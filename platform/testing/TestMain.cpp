// The main function of every test program: one offscreen Qt application for
// the whole program, so tests that paint, decode or lay out text can run
// without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QM_BUNDLE_DIR", QM_TEST_BUNDLE_DIR, 0);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
