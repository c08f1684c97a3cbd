// Measures a saved picture from its header alone, without decoding it: GIF, PNG, JPEG (baseline and
// progressive frames) and BMP (Windows and OS/2 core headers), told apart by their first two bytes.
// Keeps nothing between calls.
#pragma once

#include <cstdint>

struct ImageHeader {
    char format[8]; // "GIF", "PNG", "JPEG" or "BMP", zero-terminated
    int32_t width;  // pixels, > 0
    int32_t height; // pixels, non-zero
};

// Reads the dimensions of the picture in the file at gbkPath into *out. Returns 1 when the format was
// recognised and the dimensions are usable; 0 when the file cannot be opened, its first bytes are not
// one of the four formats, or its header gives no usable size. *out is written only when 1 is returned.
int image_read_header(const char *gbkPath, ImageHeader *out);
