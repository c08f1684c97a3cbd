#include "download/image_header.h"

#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes read_fixture(const std::string &name) {
    std::ifstream in(fixture_path("images/" + name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string write_file(const ScratchDir &dir, const std::string &name, const Bytes &bytes) {
    std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void put_le32(Bytes &bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

struct FixtureCase {
    const char *file;
    int result;
    const char *format;
    int width;
    int height;
};

// Pictures written by ImageMagick (see tests/fixtures/images/make.sh); the sizes are the ones its
// identify reports, which tests/fixtures/images/identify.txt records.
const FixtureCase FIXTURES[] = {
    {"gif-640x480.gif", 1, "GIF", 640, 480},
    {"png-1000x2000.png", 1, "PNG", 1000, 2000},
    {"jpeg-baseline-300x260.jpg", 1, "JPEG", 300, 260},
    {"jpeg-progressive-257x513.jpg", 1, "JPEG", 257, 513},
    {"bmp-topdown-40x300.bmp", 1, "BMP", 40, 300},
    {"bmp-os2-core-300x20.bmp", 1, "BMP", 300, 20},
    {"webp-120x90.webp", 0, "", 0, 0},
    {"jpeg-c1-frame-300x260.jpg", 0, "", 0, 0},
    {"jpeg-truncated-before-frame.jpg", 0, "", 0, 0},
};

TEST(ImageHeader, MeasuresEncoderOutputAndRefusesOtherFormats) {
    for (const FixtureCase &c : FIXTURES) {
        SCOPED_TRACE(c.file);
        ImageHeader header;
        memset(&header, 0x5A, sizeof header);
        ImageHeader untouched = header;
        ASSERT_EQ(image_read_header(fixture_path(std::string("images/") + c.file).c_str(), &header),
                  c.result);
        if (c.result == 1) {
            EXPECT_STREQ(header.format, c.format);
            EXPECT_EQ(header.width, c.width);
            EXPECT_EQ(header.height, c.height);
        } else {
            EXPECT_EQ(memcmp(&header, &untouched, sizeof header), 0) << "record written on failure";
        }
    }
}

// Keeps the table above honest: every size it expects is the one ImageMagick read from the file.
TEST(ImageHeader, ExpectedSizesAreImageMagicksOwn) {
    std::ifstream in(fixture_path("images/identify.txt"));
    std::string line;
    int matched = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string file, format;
        int width = 0, height = 0;
        if (!(fields >> file >> format >> width >> height)) continue;
        for (const FixtureCase &c : FIXTURES) {
            if (c.result == 1 && file == c.file) {
                EXPECT_EQ(width, c.width) << file;
                EXPECT_EQ(height, c.height) << file;
                matched++;
            }
        }
    }
    EXPECT_EQ(matched, 6) << "every measured fixture has a line in identify.txt";
}

TEST(ImageHeader, MissingOrEmptyFileIsRefused) {
    ScratchDir dir;
    ImageHeader header{};
    EXPECT_EQ(image_read_header(dir.file("missing.gif").c_str(), &header), 0);
    EXPECT_EQ(image_read_header(write_file(dir, "empty.jpg", {}).c_str(), &header), 0);
    EXPECT_EQ(image_read_header(dir.path().c_str(), &header), 0) << "a folder is no picture";
}

// Every prefix of a baseline JPEG that ends before the frame header's width is complete must be
// refused; only the prefix that holds the whole width measures the picture.
TEST(ImageHeader, JpegCutAnywhereBeforeTheFrameSizeIsRefused) {
    Bytes jpeg = read_fixture("jpeg-baseline-300x260.jpg");
    const unsigned char sof0[] = {0xFF, 0xC0, 0x00, 0x11};
    auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(sof0), std::end(sof0));
    ASSERT_NE(at, jpeg.end());
    size_t complete = static_cast<size_t>(at - jpeg.begin()) + 9; // FF C0, length, precision, height, width
    ScratchDir dir;
    for (size_t cut = 0; cut <= complete; cut++) {
        SCOPED_TRACE(cut);
        std::string path = write_file(dir, "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + cut));
        ImageHeader header{};
        ASSERT_EQ(image_read_header(path.c_str(), &header), cut == complete ? 1 : 0);
        if (cut == complete) {
            EXPECT_EQ(header.width, 300);
            EXPECT_EQ(header.height, 260);
        }
    }
}

// A segment length below 2 counts less than its own length field: skipping "length - 2" bytes would step
// back into the field, and a skip clamped at zero would read on as if the segment were empty. Either
// length ends the walk, even though a good frame header follows.
TEST(ImageHeader, JpegSegmentLengthBelowTwoEndsTheWalk) {
    for (unsigned char length : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(length));
        Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, length};
        const Bytes frame = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x40, 0x03};
        jpeg.insert(jpeg.end(), frame.begin(), frame.end());
        ScratchDir dir;
        ImageHeader header{};
        EXPECT_EQ(image_read_header(write_file(dir, "a.jpg", jpeg).c_str(), &header), length == 2 ? 1 : 0);
        if (length == 2) {
            EXPECT_EQ(header.width, 64);
            EXPECT_EQ(header.height, 32);
        }
    }
}

TEST(ImageHeader, BmpWithoutSizeFieldIsRefused) {
    Bytes bmp = read_fixture("bmp-topdown-40x300.bmp");
    ASSERT_GT(bmp.size(), 26u);
    put_le32(bmp, 2, 0);
    ScratchDir dir;
    ImageHeader header{};
    EXPECT_EQ(image_read_header(write_file(dir, "a.bmp", bmp).c_str(), &header), 0);
}

// The 32-bit sides of a Windows header; beyond 100000 either one means the file has the 12-byte core
// header, whose 16-bit width and height sit at offsets 18 and 20 (the halves of the 32-bit width).
TEST(ImageHeader, BmpSidesBeyondLimitAreReadFromTheCoreHeader) {
    struct Case {
        int32_t width, height;
        int result, expectWidth, expectHeight;
    } cases[] = {
        {100000, 50, 1, 100000, 50},
        {-7, -100000, 1, 7, 100000},
        {200000, 5, 1, 200000 & 0xFFFF, 200000 >> 16},
        {9, -100001, 0, 0, 0},   // core height is the upper half of 9: zero
        {9, INT32_MIN, 0, 0, 0}, // its absolute value does not fit 32 bits, yet is beyond the limit
    };
    Bytes bmp = read_fixture("bmp-topdown-40x300.bmp");
    ASSERT_GT(bmp.size(), 26u);
    ScratchDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        put_le32(bmp, 18, static_cast<uint32_t>(c.width));
        put_le32(bmp, 22, static_cast<uint32_t>(c.height));
        ImageHeader header{};
        ASSERT_EQ(image_read_header(write_file(dir, "a.bmp", bmp).c_str(), &header), c.result);
        if (c.result == 0) continue;
        EXPECT_STREQ(header.format, "BMP");
        EXPECT_EQ(header.width, c.expectWidth);
        EXPECT_EQ(header.height, c.expectHeight);
    }
}

TEST(ImageHeader, GifOfEightBytesHasNoHeight) {
    Bytes gif = read_fixture("gif-640x480.gif");
    ScratchDir dir;
    ImageHeader header{};
    EXPECT_EQ(
        image_read_header(write_file(dir, "8.gif", Bytes(gif.begin(), gif.begin() + 8)).c_str(), &header), 0);
    EXPECT_EQ(
        image_read_header(write_file(dir, "10.gif", Bytes(gif.begin(), gif.begin() + 10)).c_str(), &header),
        1);
    EXPECT_EQ(header.height, 480);
}

} // namespace
