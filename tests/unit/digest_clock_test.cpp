/*
 * Checks the MD5 helpers against fixed digests and the clock text against its shape. The functions
 * under test write into a buffer of the caller, except compute_executable_digest, which fills the
 * shared programDigest. Buffers start out filled with other text, so a missing write or terminator
 * shows.
 */
#include "app/clock_text.h"
#include "app/digest.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(Md5Hex, Rfc1321TestSuiteInUpperCase) {
    struct Case {
        const char *input;
        const char *digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case &c : cases) {
        char out[33];
        // The fill leaves no zero in out, so the comparison holds only if md5_hex writes the
        // terminator itself after the 32 digits.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(md5_hex(c.input, strlen(c.input), out), 32);
        EXPECT_STREQ(out, c.digest) << c.input;
    }
}

TEST(FileDigest, WholeFileOrNothing) {
    ScratchDir dir;
    std::string path = dir.file("data.bin");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("abc", f);
    fclose(f);
    char out[33] = "junk";
    compute_file_digest(path.c_str(), out);
    EXPECT_STREQ(out, "900150983CD24FB0D6963F7D28E17F72");
    // out still holds the digest from the call before; the empty text shows that a failure clears
    // it instead of leaving a stale result.
    compute_file_digest(dir.file("missing").c_str(), out);
    EXPECT_STREQ(out, "");
    compute_file_digest(dir.path().c_str(), out); // a folder is not a readable file
    EXPECT_STREQ(out, "");
}

TEST(FileDigest, ExecutableDigestIsFilledOnce) {
    compute_executable_digest();
    ASSERT_EQ(strlen(programDigest), 32u);
    for (char c : std::string(programDigest))
        EXPECT_TRUE(isdigit(c) || (c >= 'A' && c <= 'F')) << c;
}

TEST(ClockText, EightCharactersWithLeadingZeros) {
    char buffer[9];
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(clock_text(buffer, sizeof buffer), 8);
    ASSERT_EQ(strlen(buffer), 8u);
    int h = -1, m = -1, s = -1;
    // sscanf alone would also take 1:2:3; the length check above rules that short form out.
    ASSERT_EQ(sscanf(buffer, "%2d:%2d:%2d", &h, &m, &s), 3) << buffer;
    // Seconds may reach 60 because the C library's tm_sec allows for a leap second.
    EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s <= 60) << buffer;
    EXPECT_EQ(buffer[2], ':');
    // Too small a buffer still ends with a zero at its last position.
    char small[4];
    memset(small, 'x', sizeof small);
    clock_text(small, sizeof small);
    EXPECT_EQ(small[3], '\0');
}

} // namespace
