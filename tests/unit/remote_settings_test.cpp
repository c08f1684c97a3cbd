/*
 * Checks how a settings body is split at ^ into a status and a User-Agent, and how the address it
 * is requested from is put together. The address tests steer the code through process-wide state,
 * the TAMBERLOW_SITE variable and programDigest, and pass null for the variable when done so that
 * later tests do not inherit their site. The last test joins both halves: the path cut from the
 * built address picks a file in the source tree, which then goes through the same reader.
 */
#include "app/digest.h"
#include "platform/env.h"
#include "remote/remote_settings.h"
#include "support/settings_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct ListCase {
    const char *label;
    std::string body;
    std::string status;
    std::string userAgent;
};

TEST(RemoteSettingsRead, FieldsByPosition) {
    // Positions count from 0, so 24 fields are the fewest that hold a User-Agent at 23. Plain
    // literals are GBK and u8 ones UTF-8; C4 E3 cannot be UTF-8, as E3 is no continuation byte.
    const ListCase cases[] = {
        {"status alone", "0", "0", ""},
        {"no ^ at all: the whole body is the status", "hello world", "hello world", ""},
        {"empty body", "", "", ""},
        {"24 fields, empty position 23", settings_list(24, "0", ""), "0", ""},
        {"40 fields: position 23 still counts", settings_list(40, "2", "Agent/40"), "2", "Agent/40"},
        {"list that ends at position 22", settings_list(23, "1", "unused"), "1", ""},
        {"status with a space stays as it is", settings_list(24, "1 ", "A"), "1 ", "A"},
        {"UTF-8 becomes GBK", settings_list(24, "0", u8"浏览器/1.0"), "0", "浏览器/1.0"},
        {"a body that is not UTF-8 is used unconverted", settings_list(24, "2", "\xC4\xE3\xBA\xC3"), "2",
         "\xC4\xE3\xBA\xC3"},
        {"long fields are cut to 255 bytes", settings_list(24, std::string(300, 's'), std::string(300, 'u')),
         std::string(255, 's'), std::string(255, 'u')},
    };
    for (const ListCase &c : cases) {
        RemoteSettings settings;
        remote_settings_read(c.body.data(), static_cast<int>(c.body.size()), &settings);
        EXPECT_EQ(settings.status, c.status) << c.label;
        EXPECT_EQ(settings.userAgent, c.userAgent) << c.label;
    }
}

TEST(RemoteSettingsAddress, SiteVersionAndDigest) {
    platform_setenv("TAMBERLOW_SITE", "http://127.0.0.1:8/");
    strcpy(programDigest, "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(remote_settings_address(),
              "http://127.0.0.1:8/zodirore/settings.txt?v=8.0&id=0123456789ABCDEF0123456789ABCDEF");
    programDigest[0] = '\0';
    EXPECT_EQ(remote_settings_address(), "http://127.0.0.1:8/zodirore/settings.txt?v=8.0&id=");
    platform_setenv("TAMBERLOW_SITE", nullptr);
}

} // namespace

namespace {

// The site shipped beside the program answers the settings request with a list that lets start-up
// go on and keeps the default User-Agent (a line break after the list would become the User-Agent).
TEST(RemoteSettingsSite, ShippedListIsFoundAtTheRequestedPathAndAsksNothing) {
    platform_setenv("TAMBERLOW_SITE", "http://127.0.0.1:1");
    std::string address = remote_settings_address();
    platform_setenv("TAMBERLOW_SITE", nullptr);
    std::string path = address.substr(strlen("http://127.0.0.1:1"));
    // Leaves /zodirore/settings.txt, since the version and digest after the question mark are no
    // part of the file's name.
    path = path.substr(0, path.find('?'));
    std::ifstream file(std::string(TAMBERLOW_SOURCE_DIR) + "/site" + path, std::ios::binary);
    ASSERT_TRUE(file.good()) << path;
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    RemoteSettings settings;
    remote_settings_read(body.data(), static_cast<int>(body.size()), &settings);
    EXPECT_STREQ(settings.status, "0");
    EXPECT_STREQ(settings.userAgent, "");
    // 23 separators make 24 fields, so the empty User-Agent above comes from an empty position 23
    // and not from a list that ends too early.
    EXPECT_GE(std::count(body.begin(), body.end(), '^'), 23);
}

} // namespace
