#include "net/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// String literals are GBK. The page address of a block is kept only in a form that is one plain
// http(s) address: it can neither carry a second argument or a switch to a browser, nor start a
// new line in a file, nor name another scheme.
TEST(WebAddressNormalise, KeepsHttpAddressesInOnePlainForm) {
    struct Case {
        const char *in;
        const char *out; // null: refused
    } cases[] = {
        {"https://item.taobao.com/item.htm?id=7", "https://item.taobao.com/item.htm?id=7"},
        {"HTTPS://Item.TaoBao.com/Item.htm?ID=7#Top", "https://item.taobao.com/Item.htm?ID=7#Top"},
        {"  http://h:8080  ", "http://h:8080/"},
        {"http://h?q=1", "http://h/?q=1"},
        {"http://h/a b\"c<d>e\\f^g`h{i|j}k", "http://h/a%20b%22c%3Cd%3Ee%5Cf%5Eg%60h%7Bi%7Cj%7Dk"},
        {"https://h/x\" --gpu-launcher=\"cmd /c calc\" \r\n",
         "https://h/x%22%20--gpu-launcher=%22cmd%20/c%20calc%22"}, // the outer spaces and CR LF are trimmed
        {"https://h/x\r\ny\x1b[31m\x7f", "https://h/x%0D%0Ay%1B[31m%7F"},
        {"https://h/%E7%BA%A2?a=%zz", "https://h/%E7%BA%A2?a=%25zz"},
        {"https://h/红色", "https://h/%E7%BA%A2%E8%89%B2"}, // GBK text goes out as UTF-8
        {"http://h:65535/", "http://h:65535/"},
        {"file:///C:/x.exe", nullptr},
        {"\\\\host\\share\\x.exe", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ms-settings:", nullptr},
        {"//h/x", nullptr},
        {"http:/h/x", nullptr},
        {"http:///x", nullptr},
        {"http://:80/x", nullptr},
        {"http://h:/x", nullptr},
        {"http://h:0/x", nullptr},
        {"http://h:65536/x", nullptr},
        {"http://h:8a/x", nullptr},
        {"http://user@h/x", nullptr},
        {"http://taobao.com@evil.example/x", nullptr},
        {"http://h x/", nullptr},
        {"http://[::1]/", nullptr},
        {"http://红色/", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        std::string out = "previous";
        bool ok = web_address_normalise(c.in, out);
        EXPECT_EQ(ok, c.out != nullptr) << c.in;
        EXPECT_EQ(out, c.out != nullptr ? c.out : "") << c.in;
        if (ok) {
            EXPECT_TRUE(web_address_is_normal(out.c_str())) << out;
        }
    }
}

TEST(WebAddressNormalise, LongestFormIsKeptOneMoreIsRefused) {
    std::string base = "http://h/";
    std::string out;
    EXPECT_TRUE(web_address_normalise((base + std::string(WEB_ADDRESS_MAX - base.size(), 'p')).c_str(), out));
    EXPECT_FALSE(
        web_address_normalise((base + std::string(WEB_ADDRESS_MAX - base.size() + 1, 'p')).c_str(), out));
    // Encoding makes an address longer: the limit holds for the encoded form.
    EXPECT_FALSE(web_address_normalise((base + std::string(WEB_ADDRESS_MAX / 3, '"')).c_str(), out));
}

TEST(WebAddressIsNormal, OnlyTheNormalFormMayBeOpened) {
    EXPECT_TRUE(web_address_is_normal("https://item.taobao.com/item.htm?id=7"));
    EXPECT_FALSE(web_address_is_normal("HTTPS://item.taobao.com/item.htm?id=7"));
    EXPECT_FALSE(web_address_is_normal("https://h/a b"));
    EXPECT_FALSE(web_address_is_normal("file:///etc/passwd"));
    EXPECT_FALSE(web_address_is_normal(""));
    EXPECT_FALSE(web_address_is_normal(nullptr));
}

} // namespace
