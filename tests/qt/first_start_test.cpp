// A first start: the desktop shortcut question is open when the settings list's answer comes. A
// message that ends the program (no settings list, or status "2") must end it after 确定, with the
// code it ends with when no question is open, even though the end arrives inside the question's loop.
#include "qt_test_support.h"

#include "app/settings_store.h"
#include "commands/desktop_shortcut.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "qt/desktop_program.h"
#include "qt/main_window_qt.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/settings_lists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

struct Case {
    const char *name;
    const char *status;  // the settings list's status, or null for a service that does not answer
    const char *message; // UTF-8, the start of the message that ends the program
    int exitCode;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class FirstStart : public ::testing::TestWithParam<Case> {};

TEST_P(FirstStart, TheProgramEndsAfterTheMessageWhileTheShortcutQuestionIsOpen) {
    const Case &c = GetParam();
    ScratchDir desktop;
    ASSERT_EQ(platform_setenv("XDG_DESKTOP_DIR", desktop.path().c_str()), 1);
    ShortcutPlaces places;
    ASSERT_TRUE(shortcut_places_find(&places));
    // A marker left by another run would keep the question away.
    platform_remove(places.declinedPath.c_str());
    platform_remove(places.userDeclinedPath.c_str());

    std::optional<ScriptedServer> site;
    if (c.status != nullptr) {
        std::string list = settings_list(30, c.status, "TestAgent/1.0");
        site.emplace(std::vector<ConnectionScript>{ConnectionScript().read_request().send(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list)});
        ASSERT_EQ(platform_setenv("TAMBERLOW_SITE", site->url("").c_str()), 1);
    } else {
        ASSERT_EQ(platform_setenv("TAMBERLOW_SITE", "http://127.0.0.1:9"), 1); // nothing listens there
    }
    MemorySettingsStore settings;
    settings_install_store(&settings);

    bool questionOpen = false;
    bool messageSeenDuringQuestion = false;
    ModalAnswerer answer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr) return;
        if (box->text().contains(qs(u8"快捷方式"))) {
            questionOpen = true; // left open: a person reads the message that comes first
            return;
        }
        if (box->text().startsWith(qs(c.message))) {
            messageSeenDuringQuestion = questionOpen;
            box_button(box, u8"确定")->click();
        }
    });
    // Should the end be lost, the program would run on: end it here with a code no case expects.
    QTimer::singleShot(15000, [] { QCoreApplication::exit(99); });

    DesktopProgram program{};
    ASSERT_TRUE(desktop_program_open(program));
    int code = desktop_program_run(program);
    EXPECT_TRUE(messageSeenDuringQuestion) << "the message came while the question was open";
    EXPECT_EQ(code, c.exitCode);
    settings_install_store(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Messages, FirstStart,
                         ::testing::Values(Case{"NoSettingsList", nullptr, u8"无法获取程序设置", -1},
                                           Case{"StatusTwo", "2", u8"本版本已停止使用", 0}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
