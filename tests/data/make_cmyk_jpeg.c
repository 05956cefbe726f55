/* Writes cmyk.jpg: a 16 x 16 CMYK JPEG whose quadrants are red (top left),
 * green (top right), blue (bottom left) and white (bottom right). Inks are
 * stored inverted, as most CMYK JPEGs in the wild store them (with an Adobe
 * marker). Built and run by make-fixtures.sh. */
#include <stdio.h>
#include <jpeglib.h>

int main(void) {
    enum { size = 16 };
    /* Inks (0 = none, 255 = full) of each quadrant: cyan, magenta, yellow, black. */
    static const unsigned char inks[4][4] = {
        {0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 0}};
    FILE* out = fopen("cmyk.jpg", "wb");
    if (!out) return 1;
    struct jpeg_compress_struct info;
    struct jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = size;
    info.image_height = size;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    jpeg_set_quality(&info, 95, TRUE);
    for (int c = 0; c < 4; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    unsigned char row[size * 4];
    while (info.next_scanline < size) {
        int y = (int)info.next_scanline;
        for (int x = 0; x < size; ++x) {
            int quadrant = (y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1);
            for (int c = 0; c < 4; ++c) row[x * 4 + c] = (unsigned char)(255 - inks[quadrant][c]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(out);
    return 0;
}
