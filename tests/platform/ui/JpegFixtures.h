#pragma once

// JPEG files of every kind the decoder meets, written by libjpeg-turbo for
// the decoder's tests (Qt's writer makes only baseline and progressive
// YCbCr and grey files).
#include <QByteArray>
#include <QImage>

namespace qmtest {

struct JpegKind {
    // 1: grey; 3: YCbCr; 4: CMYK, its inks stored inverted as Adobe does.
    int components = 3;
    // The first component's sampling; the others' is 1 × 1.
    int horizontalSampling = 2, verticalSampling = 2;
    bool progressive = false;
    // A progressive file of this many scans (at least 2 + components): DC
    // in two, then each component's AC coefficients in bands that share the
    // rest. 0: libjpeg's usual progression.
    int scans = 0;
    bool arithmetic = false;
    // A restart marker after every this many rows of blocks (0: none).
    int restartRows = 0;
    int quality = 90;
};

// `image` (any format; taken as RGB) written as a JPEG of `kind`.
QByteArray writeJpeg(const QImage& image, const JpegKind& kind);

// Shading, hard edges and noise at an odd size, so that every stage of a
// decoder shows in the pixels (edge blocks, chroma upsampling, rounding).
QImage photoLike(int width, int height, int noise = 24);

}  // namespace qmtest
