// The Qt tests run a real QApplication on the offscreen platform, so they need no display, in a
// process set up as the desktop program's.
#include "items/item_list.h"
#include "qt/desktop_program.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The item list is the core's, one for the process: every test begins with it empty.
class EmptyItemList : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { item_list_clear(); }
};

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    desktop_program_init();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyItemList);
    return RUN_ALL_TESTS();
}
