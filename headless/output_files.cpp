/*
 * Writes and reads the runner's pictures through libpng, one row at a time, converting between
 * packed 32-bit pixels and RGB bytes. Both functions report failure by returning false. libpng
 * signals its errors by jumping back to the setjmp in each function, where its structures are
 * freed, while the File wrapper closes the file on every way out.
 */
#include "headless/output_files.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    // Checked before the file is opened, because "wb" empties an existing file. The product is
    // formed in size_t so that it can't overflow int.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Declared before setjmp so that an error jump doesn't skip over its construction, and its
    // destructor still runs on the return below.
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            // The lowest byte is red: 0x00332211 is written as 0x11, 0x22, 0x33. Bits 24-31 are
            // dropped.
            row[3 * x] = static_cast<uint8_t>(pixel);
            row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The closing in File's destructor discards its result, so buffered data that can't be written
    // has to be noticed here.
    return std::fflush(file.get()) == 0;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<uint8_t> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool rgb = colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    // The size limit also bounds the memory allocated below, before any row has been read.
    if (!rgb || depth != 8 || w == 0 || h == 0 || w > 4096 || h > 4096) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The row holds alpha when the file has it, but the loop only steps over that byte.
    const std::size_t channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    row.resize(w * channels);
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < w; ++x) {
            const uint8_t* p = &row[x * channels];
            pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                static_cast<uint32_t>(p[2]) << 16;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // Set only on success; pixels may already have been overwritten when a later row fails.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
