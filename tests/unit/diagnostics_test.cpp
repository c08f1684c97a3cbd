/*
 * Checks that diag_print hands the sink one formatted text per call, even an empty one, and that
 * diag_set_sink swaps the sink and returns the previous one.
 */
#include "base/diagnostics.h"
#include "support/diag_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(Diagnostics, EachTextReachesTheSinkWholeAndFormatted) {
    DiagCapture capture;
    std::string longField(5000, 'x'); // longer than any fixed line buffer
    diag_print("pool %s:%d\n", "host", 443);
    diag_print("%s|%c\n", longField.c_str(), 'e');
    diag_print("%s", "");
    EXPECT_EQ(capture.texts(), (Texts{"pool host:443\n", longField + "|e\n", ""}));
}

void ignore(const char *) {}

TEST(Diagnostics, ReplacingTheSinkReturnsTheOneBeforeAndNullRestoresTheDefault) {
    DiagSink original = diag_set_sink(ignore);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(diag_set_sink(nullptr), ignore);
    // The value returned is the sink that null installed, so equality shows the default came back.
    EXPECT_EQ(diag_set_sink(original), original);
}

} // namespace
