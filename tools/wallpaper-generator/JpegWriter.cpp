/*
 * Compresses a picture with libjpeg straight into an open stdio file, one scanline at a time
 * through a single row buffer, and reports through why when the file cannot be opened or closed.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

bool WriteJpeg(const PngImage& image, const std::string& path, int quality, std::string* why) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *why = path + ": cannot be written";
        return false;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality then
    // replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = &image.rgba[static_cast<size_t>(info.next_scanline) * image.width * 4];
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + c] = src[x * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    bool ok = std::fclose(file) == 0;
    if (!ok)
        *why = path + ": cannot be written";
    return ok;
}
