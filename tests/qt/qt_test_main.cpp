// The Qt tests run a real QApplication on the offscreen platform, so they need no display, in a
// process set up as the desktop program's.
#include "items/item_list.h"
#include "platform/env.h"
#include "qt/desktop_program.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The item list is the core's, one for the process: every test begins with it empty.
class EmptyItemList : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { item_list_clear(); }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The windows keep their list in the user's data folder: the tests keep theirs in one of their own.
    char data[] = "/tmp/tamberlow-qt-tests-XXXXXX";
    if (!mkdtemp(data) || !platform_setenv("XDG_DATA_HOME", data)) return 1;
    QApplication app(argc, argv);
    desktop_program_init();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyItemList);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return result;
}
