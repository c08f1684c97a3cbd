#include "download/image_header.h"

#include "platform/fs.h"

#include <cstdio>

namespace {

// Bytes read from the start of every file; a shorter file leaves the rest zero.
constexpr int HEADER_BYTES = 32;
// A BMP whose 32-bit width or height goes beyond this is taken to have the old 12-byte core header.
constexpr int64_t BMP_LARGEST_SIDE = 100000;

uint32_t le16(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}
uint32_t be16(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]);
}
uint32_t le32(const unsigned char *p) {
    return le16(p) | le16(p + 2) << 16;
}

int64_t abs_i32(uint32_t bits) {
    int64_t value = static_cast<int32_t>(bits);
    return value < 0 ? -value : value;
}

int64_t file_length(FILE *file) {
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    return ftell(file);
}

// Reads count bytes into out; false at the end of the file.
bool read_bytes(FILE *file, unsigned char *out, int count) {
    for (int i = 0; i < count; i++) {
        int c = fgetc(file);
        if (c == EOF) return false;
        out[i] = static_cast<unsigned char>(c);
    }
    return true;
}

// Walks the marker segments from offset 2 to the first baseline (C0) or progressive (C2) frame header
// and reads the frame's size from it. Each segment is FF, marker, two-byte length counting itself. A
// length below 2 would make the walk stand still or go back, so it ends the walk; every other step
// moves forward and a read at the end of the file ends it, so the walk is bounded by the file.
bool jpeg_frame_size(FILE *file, uint32_t *width, uint32_t *height) {
    if (fseek(file, 2, SEEK_SET) != 0) return false;
    for (;;) {
        unsigned char segment[4];
        if (!read_bytes(file, segment, 4) || segment[0] != 0xFF) return false;
        if (segment[1] == 0xC0 || segment[1] == 0xC2) {
            unsigned char frame[5]; // sample precision, height, width
            if (!read_bytes(file, frame, 5)) return false;
            *height = be16(frame + 1);
            *width = be16(frame + 3);
            return true;
        }
        uint32_t length = be16(segment + 2);
        if (length < 2 || fseek(file, static_cast<long>(length - 2), SEEK_CUR) != 0) return false;
    }
}

} // namespace

int image_read_header(const char *gbkPath, ImageHeader *out) {
    if (gbkPath == nullptr || out == nullptr) return 0;
    PlatformFile file(platform_fopen(gbkPath, "rb"));
    if (!file) return 0;
    unsigned char head[HEADER_BYTES] = {};
    if (fread(head, 1, sizeof head, file.get()) == 0 && ferror(file.get())) return 0;

    const char *format = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    int64_t size = 0;
    if (head[0] == 0x42 && head[1] == 0x4D) {
        format = "BMP";
        int64_t wide = abs_i32(le32(head + 18));
        int64_t high = abs_i32(le32(head + 22));
        if (wide > BMP_LARGEST_SIDE || high > BMP_LARGEST_SIDE) {
            width = le16(head + 18);
            height = le16(head + 20);
        } else {
            width = static_cast<uint32_t>(wide);
            height = static_cast<uint32_t>(high);
        }
        size = le32(head + 2);
    } else {
        if (head[0] == 0xFF && head[1] == 0xD8) {
            format = "JPEG";
            if (!jpeg_frame_size(file.get(), &width, &height)) return 0;
        } else if (head[0] == 0x47 && head[1] == 0x49) {
            format = "GIF";
            width = le16(head + 6);
            height = le16(head + 8);
        } else if (head[0] == 0x89 && head[1] == 0x50) {
            format = "PNG";
            width = be16(head + 18);
            height = be16(head + 22);
        } else {
            return 0;
        }
        size = file_length(file.get());
    }
    if (size <= 0 || width == 0 || height == 0) return 0;
    snprintf(out->format, sizeof out->format, "%s", format);
    out->width = static_cast<int32_t>(width);
    out->height = static_cast<int32_t>(height);
    return 1;
}
