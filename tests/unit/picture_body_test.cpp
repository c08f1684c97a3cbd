// The check that keeps a web page or a JSON answer from being saved as a picture: by the response's
// Content-Type, or by the body's first bytes when the type says nothing or claims a picture.
#include "download/picture_body.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// One response and the verdict expected for it. The name becomes the last part of the test's name,
// so it has to be unique and made of letters, digits and underscores.
struct Case {
    const char *name;
    const char *head; // null: no head
    // A std::string, not a char pointer: the avif body starts with three zero bytes and would have
    // no length as a C string.
    std::string body;
    bool refused;
};

// GoogleTest finds this by argument lookup and prints the name instead of a picture's raw bytes.
void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

std::string fixture(const char *name) {
    std::ifstream in(fixture_path(std::string("images/") + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PictureBody : public ::testing::TestWithParam<Case> {};

TEST_P(PictureBody, OnlyPlainTextIsRefused) {
    const Case &c = GetParam();
    // Null lets the body pass and any other pointer refuses it; the wording behind the pointer is
    // not compared.
    const char *refusal =
        picture_body_refusal(c.head, reinterpret_cast<const unsigned char *>(c.body.data()), c.body.size());
    EXPECT_EQ(refusal != nullptr, c.refused);
}

// This head claims a picture, so with it the body's first bytes decide. Its length of 10 is not
// matched to the bodies: {"code":403} has 12 bytes.
const char JPEG_HEAD[] = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 10";

// A web or JSON type wins over the body: FF D8 FF opens a JPEG, yet under Text/HTML it is refused.
// text/plain does not win, so a PNG sent under it passes. A leading brace alone decides nothing:
// followed by GBK text it means JSON, followed by bytes such as 02 and 00 it is binary data.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PictureBody,
    ::testing::Values(
        Case{"html_by_type", "HTTP/1.1 200 OK\r\ncontent-type: Text/HTML; charset=utf-8", "\xff\xd8\xff",
             true},
        Case{"xhtml_by_type", "HTTP/1.1 200 OK\r\nContent-Type:application/xhtml+xml", "", true},
        Case{"json_by_type", "HTTP/1.1 200 OK\r\nServer: x\r\nContent-Type: application/json", "", true},
        Case{"doctype_under_a_picture_type", JPEG_HEAD, "\xEF\xBB\xBF \r\n<!DOCTYPE HTML><html>", true},
        Case{"html_tag_without_head", nullptr, "<html><body>verify</body></html>", true},
        Case{"script_page", JPEG_HEAD, "\n\t<script>location='/check'</script>", true},
        Case{"json_object", JPEG_HEAD, "{\"code\":403}", true}, Case{"json_array", nullptr, " [1,2]", true},
        Case{"json_in_gbk", nullptr, "{\"msg\":\"\xB7\xC3\xCE\xCA\xB1\xBB\xBE\xDC\xBE\xF8\"}\r\n", true},
        Case{"binary_bytes_that_begin_with_a_brace", JPEG_HEAD, std::string("{\x91\x02\0\x13\xff", 6), false},
        Case{"binary_bytes_that_begin_with_a_bracket", nullptr, std::string("[\x7f\x01", 3), false},
        Case{"jpeg", JPEG_HEAD, fixture("jpeg-baseline-300x260.jpg"), false},
        Case{"png_typed_as_text_plain", "HTTP/1.1 200 OK\r\nContent-Type: text/plain",
             fixture("png-1000x2000.png"), false},
        Case{"webp_the_size_reader_does_not_know", JPEG_HEAD, fixture("webp-120x90.webp"), false},
        Case{"avif", "HTTP/1.1 200 OK\r\nContent-Type: image/avif",
             std::string("\0\0\0\x1c"
                         "ftypavif",
                         12),
             false},
        Case{"svg_is_not_a_web_page", nullptr, "<?xml version=\"1.0\"?><svg/>", false},
        Case{"empty_body", nullptr, "", false},
        Case{"the_word_html_later_in_the_head",
             "HTTP/1.1 200 OK\r\nX-Note: text/html\r\nContent-Type: image/png", fixture("png-1000x2000.png"),
             false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
