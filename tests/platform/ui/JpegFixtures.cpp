/*
 * Builds JPEG test files with libjpeg. writeJpeg converts an image to packed RGB and turns each
 * row into grey, RGB or inverted CMYK samples. It then compresses them into a malloc'd memory
 * buffer, using the sampling, scan script, entropy coder and restart interval that a JpegKind asks
 * for. photoLike makes a repeatable source image to feed it. The scan script vector and the output
 * buffer must stay alive until compression finishes and the bytes are copied.
 */
#include "JpegFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace qmtest {

QByteArray writeJpeg(const QImage& image, const JpegKind& kind) {
    // Every pixel is read below as three bytes, so any input format is first brought to packed
    // RGB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates `out` and sets `outSize` as it writes; both are read only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = kind.components;
    info.in_color_space = kind.components == 1 ? JCS_GRAYSCALE : kind.components == 4 ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults depends on in_color_space, so it follows it, and it would reset the
    // overrides below, so it precedes them.
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization tables within baseline's 8-bit range.
    jpeg_set_quality(&info, kind.quality, TRUE);
    if (kind.components == 4) jpeg_set_colorspace(&info, JCS_CMYK);
    // Every component is reset to 1 × 1, replacing the defaults' 2 × 2 on the first; only a
    // three-component file then gets the asked-for factors on component 0.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (kind.components == 3) {
        info.comp_info[0].h_samp_factor = kind.horizontalSampling;
        info.comp_info[0].v_samp_factor = kind.verticalSampling;
    }
    std::vector<jpeg_scan_info> script;
    if (kind.progressive && kind.scans > 0) {
        const int components = info.num_components;
        // Each entry is {components in scan, their indices, Ss, Se, Ah, Al}: this DC pass covers
        // all components at point transform 1.
        script.push_back({components, {0, 1, 2, 3}, 0, 0, 0, 1});  // DC, a bit short
        script.push_back({components, {0, 1, 2, 3}, 0, 0, 1, 0});  // its last bit
        const int bands = kind.scans - 2;
        for (int c = 0; c < components; ++c) {
            // The remaining scans are dealt out as evenly as possible, with earlier components
            // taking the extras, at most 63 each (one per AC coefficient). For example, scans = 7
            // with three components leaves 5 bands: 2, 2 and 1.
            const int count = std::min(63, bands / components + (c < bands % components ? 1 : 0));
            // Band b of count spans coefficients 1 + b·63/count to (b+1)·63/count, tiling 1–63
            // with no gap: count 2 gives 1–31 and 32–63.
            for (int band = 0; band < count; ++band)
                script.push_back({1, {c}, 1 + band * 63 / count, (band + 1) * 63 / count, 0, 0});
        }
        // scan_info points into `script`, which lives until the function returns, past
        // jpeg_finish_compress.
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    } else if (kind.progressive) {
        jpeg_simple_progression(&info);
    }
    info.arith_code = kind.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = kind.restartRows;
    jpeg_start_compress(&info, TRUE);
    // One row of interleaved samples, components bytes per pixel, refilled for each scanline.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(rgb.width() * kind.components));
    while (info.next_scanline < info.image_height) {
        const uchar* pixels = rgb.constScanLine(static_cast<int>(info.next_scanline));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = pixels[3 * x], g = pixels[3 * x + 1], b = pixels[3 * x + 2];
            JSAMPLE* p = &row[static_cast<std::size_t>(x * kind.components)];
            if (kind.components == 1) {
                // Integer weights 0.3, 0.6 and 0.1: pure red (255, 0, 0) gives 76.
                p[0] = static_cast<JSAMPLE>((r * 3 + g * 6 + b) / 10);
            } else if (kind.components == 3) {
                p[0] = static_cast<JSAMPLE>(r), p[1] = static_cast<JSAMPLE>(g), p[2] = static_cast<JSAMPLE>(b);
            } else {
                // Grey comes off the colour inks into black; stored inverted.
                const int k = 255 - std::max({r, g, b});
                // keep is the brightest channel, so each stored ink works out to v·255/keep and
                // the stored black to keep. (200, 100, 50) stores 255, 127, 63 and 200; a black
                // pixel (keep 0) stores 255, 255, 255 and 0.
                const int keep = 255 - k;
                auto ink = [&](int v) { return keep == 0 ? 0 : 255 - v * 255 / keep; };
                p[0] = static_cast<JSAMPLE>(255 - ink(r)), p[1] = static_cast<JSAMPLE>(255 - ink(g));
                p[2] = static_cast<JSAMPLE>(255 - ink(b)), p[3] = static_cast<JSAMPLE>(255 - k);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied out before the buffer libjpeg allocated is freed.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    std::free(out);
    return bytes;
}

QImage photoLike(int width, int height, int noise) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes every call with the same arguments yield the same pixels.
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Grain spans −noise/2 to noise − 1 − noise/2 (−12 to 11 for 24) and is shared by a
            // pixel's three channels; noise 0 adds none.
            const int grain = noise > 0 ? static_cast<int>(random() % static_cast<unsigned>(noise)) - noise / 2 : 0;
            auto level = [&](int v) { return std::clamp(v + grain, 0, 255); };
            // A disc of radius width/5, centred a third across and halfway down; outside it the
            // channels ramp with x, y and x + y.
            const bool disc = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < width * width / 25;
            image.setPixel(x, y,
                           disc ? qRgb(level(230), level(40), level(60))
                                : qRgb(level(x * 255 / width), level(y * 255 / height), level(((x + y) * 128) / (width + height) + 64)));
        }
    }
    return image;
}

}  // namespace qmtest
