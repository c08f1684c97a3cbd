#include "text/file_name.h"

#include <gtest/gtest.h>

namespace {

// String literals are GBK. Whether two titles would land in one item folder, with and without a file
// system that ignores case.
TEST(ItemFolderNamesClash, EqualCleanedNamesClashAndCaseOnlyWhereNamesIgnoreIt) {
    struct Case {
        const char *a, *b;
        bool exact, ignoringCase;
    } cases[] = {
        {"a/b", "a|b", true, true},
        {"a\tb",
         "a\x1B"
         "b",
         true, true},
        {"..", "--", true, true},  // a title of dots gets dashes
        {"a", "a ", false, false}, // the space becomes "-", which is kept
        {"Shirt", "sHIRT", false, true},
        {"ＡＢ", "ａｂ", false, true}, // full-width Latin
        {"Ω", "ω", false, true},       // Greek
        {"Я", "я", false, true},       // Cyrillic
        {"红", "绿", false, false},
        {"乗", "亅", false, false}, // 81 5C and 81 7C: one character each, not "-"
    };
    for (const Case &c : cases) {
        EXPECT_EQ(item_folder_names_clash(c.a, c.b, false), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(item_folder_names_clash(c.a, c.b, true), c.ignoringCase) << c.a << " / " << c.b;
    }
}

} // namespace
