// The desktop shortcut, the start-up's settings verdict and the program's own places.
#include "unit/window_commands_fixture.h"

#include "app/desktop_launcher.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "app/site.h"
#include "commands/desktop_shortcut.h"
#include "commands/list_commands.h"
#include "commands/list_notifications.h"
#include "commands/list_watch.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "download/download_task.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"
#include "support/item_rows.h"
#include "support/window_task_state.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// --- the desktop shortcut and the start-up -------------------------------------------------------

TEST(DesktopLauncher, DesktopFolderFromTheEnvironment) {
    // The environment holds the system's UTF-8; the program's paths are GBK.
    struct Case {
        // Null leaves the variable unset, which has to act like the empty value: both fall through
        // to HOME.
        const char *xdg;
        const char *home;
        // Empty when neither variable gives a folder.
        std::string folder;
    } cases[] = {
        {u8"/x/桌面", "/home/a", "/x/桌面"},
        {"", "/home/a", "/home/a/Desktop"},
        {nullptr, "/home/a/", "/home/a/Desktop"},
        {nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        // Both variables are set for each case, so the result does not depend on the machine's own
        // environment.
        EnvSetting xdg("XDG_DESKTOP_DIR", c.xdg);
        EnvSetting home("HOME", c.home);
        EXPECT_EQ(desktop_folder(), c.folder) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
}

TEST(DesktopLauncher, LauncherText) {
    struct Case {
        const char *executable;
        // Two layers of escaping meet here. Quoting puts a backslash before the dollar sign, the
        // double quote and the backslash, and the entry format then doubles each backslash: $
        // becomes \\$ and one backslash becomes four. A space is enough to need the quotes. A
        // percent sign is doubled because a single one starts a field code.
        const char *execLine;
    } cases[] = {
        {"/opt/tamberlow/tamberlow", "Exec=/opt/tamberlow/tamberlow"},
        {"/home/a/My Apps/tamberlow", "Exec=\"/home/a/My Apps/tamberlow\""},
        {"/a/$x\"q\\/t", "Exec=\"/a/\\\\$x\\\\\"q\\\\\\\\/t\""},
        {"/a/100%/t", "Exec=/a/100%%/t"},
        {"/软件/tamberlow", u8"Exec=/软件/tamberlow"} // the entry is UTF-8,
    };
    for (const Case &c : cases) {
        EXPECT_EQ(desktop_launcher_text(c.executable),
                  std::string("[Desktop Entry]\nType=Application\nName=Tamberlow\n") + c.execLine +
                      "\nTerminal=false\n")
            << c.executable;
    }
}

// Points the shortcut's files into a scratch folder so that the answers can create them for real;
// the executable path is just text for the launcher.
class ShortcutOffer : public WindowCommands {
  protected:
    ShortcutPlaces places;
    void SetUp() override {
        WindowCommands::SetUp();
        places.launcherPath = scratch.file("zodirore.desktop");
        places.declinedPath = scratch.file("no_shortcut.txt");
        places.executablePath = "/opt/tamberlow/tamberlow";
    }
};

TEST_F(ShortcutOffer, ThreeAnswers) {
    struct Case {
        int answer;
        // The two files that remember an answer. Cancel leaves neither, so the question comes back
        // at the next start.
        bool launcher, marker;
        const char *told;
    } cases[] = {
        {UI_ANSWER_YES, true, false, "在桌面上成功创建了一个快捷方式"},
        {UI_ANSWER_NO, false, true, nullptr},
        {UI_ANSWER_CANCEL, false, false, nullptr},
    };
    for (const Case &c : cases) {
        // Either file would silence the question, and the previous answer may have left one.
        platform_remove(places.launcherPath.c_str());
        platform_remove(places.declinedPath.c_str());
        ui.messages.clear();
        // Answers the question; the message that follows a Yes needs no answer of its own.
        ui.messageAnswers = {c.answer};
        startup_offer_shortcut(ui, places);
        ASSERT_GE(ui.messages.size(), 1u);
        const FakeMessage &question = ui.messages[0];
        EXPECT_EQ(question.text, "需要在电脑桌面创建一个软件打开的快捷方式吗？");
        EXPECT_EQ(question.caption, "询问");
        EXPECT_EQ(question.icon, UI_ICON_QUESTION);
        EXPECT_EQ(question.buttons, UI_BUTTONS_YES_NO_CANCEL);
        EXPECT_TRUE(question.relabelled);
        EXPECT_EQ(platform_exists(places.launcherPath.c_str()), c.launcher ? 1 : 0) << c.answer;
        EXPECT_EQ(platform_exists(places.declinedPath.c_str()), c.marker ? 1 : 0) << c.answer;
        if (c.marker) {
            // The marker is empty: its existence is all that counts.
            EXPECT_EQ(platform_file_size(places.declinedPath.c_str()), 0);
        }
        ASSERT_EQ(ui.messages.size(), c.told ? 2u : 1u) << c.answer;
        if (c.told) {
            EXPECT_EQ(ui.messages[1].text, c.told);
            EXPECT_EQ(ui.messages[1].caption, "提示");
            EXPECT_EQ(ui.messages[1].icon, UI_ICON_INFORMATION);
            EXPECT_EQ(read_file(places.launcherPath), desktop_launcher_text(places.executablePath.c_str()));
#ifndef _WIN32 // Windows has no execute right to check
            struct stat info;
            ASSERT_EQ(stat(places.launcherPath.c_str(), &info), 0);
            EXPECT_TRUE(info.st_mode & S_IXUSR) << "desktops start only executable launchers";
#endif
        }
    }
}

TEST_F(ShortcutOffer, NotAskedWhenTheLauncherOrTheMarkerExists) {
    for (const std::string *existing : {&places.launcherPath, &places.declinedPath}) {
        // Each of the two files must be enough on its own, so both are removed before one is made.
        platform_remove(places.launcherPath.c_str());
        platform_remove(places.declinedPath.c_str());
        std::ofstream(*existing) << "";
        startup_offer_shortcut(ui, places);
        EXPECT_TRUE(ui.messages.empty()) << *existing;
        // The content would no longer be empty if the launcher had been written again.
        EXPECT_EQ(read_file(*existing), "") << "left as it was";
    }
}

// An installed program cannot write beside itself: "不用再提示" is kept in the user's settings folder
// (made when missing), and the next start does not ask again.
TEST_F(ShortcutOffer, NoForAnInstalledProgramIsKeptInTheUsersFolder) {
    // This folder is not created, so the marker cannot be written there; it takes the part of a
    // program folder without write access.
    places.declinedPath = scratch.file("read-only program folder/no_shortcut.txt");
    // Missing as well, but this folder has to be made by the code under test.
    places.userDeclinedPath = scratch.file("config/TamberlowPics/no_shortcut.txt");
    // One answer for two starts: the second must find the marker and ask nothing.
    ui.messageAnswers = {UI_ANSWER_NO};
    startup_offer_shortcut(ui, places);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(platform_exists(places.userDeclinedPath.c_str()), 1);
    startup_offer_shortcut(ui, places);
    EXPECT_EQ(ui.messages.size(), 1u) << "asked again after 不用再提示";
}

// A desktop folder that cannot be made (a file stands in the way): the message names the reason and the
// folder, and nothing is marked as declined.
TEST_F(ShortcutOffer, YesWithAnUnwritableDesktopReportsTheFailure) {
    // A plain file takes the name, so no folder can be made below it.
    std::ofstream(scratch.file("file")) << "";
    places.launcherPath = scratch.file("file/Desktop/zodirore.desktop");
    ui.messageAnswers = {UI_ANSWER_YES};
    startup_offer_shortcut(ui, places);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text,
              shortcut_failure_message("无法创建桌面文件夹：", scratch.file("file/Desktop")));
    // The text expected above comes from the program's own helper, so the folder path is looked
    // for separately; a helper that lost it would otherwise agree with itself.
    EXPECT_NE(ui.messages[1].text.find(scratch.file("file/Desktop")), std::string::npos)
        << ui.messages[1].text;
    EXPECT_EQ(ui.messages[1].caption, "提示");
    EXPECT_EQ(ui.messages[1].icon, UI_ICON_ERROR);
    // A failed Yes is no refusal, so the question may come again.
    EXPECT_FALSE(platform_exists(places.declinedPath.c_str()));
}

// The desktop folder is the one the desktop names, whether it exists yet or not: $XDG_DESKTOP_DIR, else
// user-dirs.dirs in the user's configuration folder, else ~/Desktop.
TEST_F(WindowCommands, DesktopFolderIsTheOneTheDesktopNames) {
    struct Case {
        const char *name;
        const char *userDirs; // null: no file
        bool configHome;      // the file lies under $XDG_CONFIG_HOME instead of ~/.config
        const char *desktop;  // below home
    } cases[] = {
        {"no file", nullptr, false, "/Desktop"},
        {"a Chinese desktop", u8"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", false, "/桌面"},
        {"under $XDG_CONFIG_HOME", u8"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", true, "/桌面"},
        {"a relative path counts for nothing", "XDG_DESKTOP_DIR=\"Desk\"\n", false, "/Desktop"},
    };
    for (const Case &c : cases) {
        // A new home for each case, so a file written by one cannot answer for the next.
        ScratchDir home;
        std::string config = home.file(c.configHome ? "cfg" : ".config");
        ASSERT_EQ(platform_make_folders(config.c_str()), 1);
        if (c.userDirs != nullptr) std::ofstream(config + "/user-dirs.dirs", std::ios::binary) << c.userDirs;
        // This variable outranks the file, so one set on the test machine would hide what is being
        // checked.
        EnvSetting noDesktop("XDG_DESKTOP_DIR", nullptr);
        EnvSetting homeSetting("HOME", home.path().c_str());
        // Null sends the search to .config below the home folder.
        EnvSetting configHome("XDG_CONFIG_HOME", c.configHome ? config.c_str() : nullptr);
        // The file holds $HOME and UTF-8 text; the result has $HOME replaced and the folder name
        // in GBK.
        EXPECT_EQ(desktop_folder(), home.path() + c.desktop) << c.name;
    }
}

// On a fresh Chinese desktop, ~/桌面 named in user-dirs.dirs but not made yet: 快捷方式 makes the folder
// and puts the launcher there.
TEST_F(WindowCommands, ShortcutCommandMakesTheNamedDesktopFolder) {
    ScratchDir home;
    ASSERT_EQ(platform_make_folders(home.file(".config").c_str()), 1);
    std::ofstream(home.file(".config/user-dirs.dirs"), std::ios::binary)
        << u8"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n";
    // This and the next variable are cleared so that the file just written decides.
    EnvSetting noDesktop("XDG_DESKTOP_DIR", nullptr);
    EnvSetting noConfig("XDG_CONFIG_HOME", nullptr);
    EnvSetting homeSetting("HOME", home.path().c_str());
    EXPECT_TRUE(main_window_command(ui, task, CMD_SHORTCUT));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "在桌面上成功创建了一个快捷方式");
    // This proves the folder too, since the launcher could not exist without it.
    EXPECT_EQ(platform_exists(home.file("桌面/" + std::string(DESKTOP_LAUNCHER_NAME)).c_str()), 1);
}

TEST_F(WindowCommands, ShortcutCommandWritesTheLauncherOnTheDesktop) {
    char executable[PATH_MAX_GBK + 1];
    // The launcher starts whichever program is running, here the test binary, so the expected text
    // needs its path.
    ASSERT_EQ(platform_executable_path(executable, sizeof executable), 1);
    {
        // Scoped to this block, so the next one can point the variable elsewhere.
        EnvSetting desktop("XDG_DESKTOP_DIR", scratch.path().c_str());
        EXPECT_TRUE(main_window_command(ui, task, CMD_SHORTCUT));
        std::string launcher = scratch.file(DESKTOP_LAUNCHER_NAME);
        EXPECT_EQ(read_file(launcher), desktop_launcher_text(executable));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "在桌面上成功创建了一个快捷方式");
        EXPECT_EQ(ui.messages[0].icon, UI_ICON_INFORMATION);
    }
    {
        // An existing plain file in place of the desktop folder makes its creation fail.
        std::ofstream(scratch.file("taken")) << "";
        EnvSetting desktop("XDG_DESKTOP_DIR", scratch.file("taken").c_str());
        EXPECT_TRUE(main_window_command(ui, task, CMD_SHORTCUT));
        // Counts on from the first block, since the message list is not cleared in between.
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].text,
                  shortcut_failure_message("无法创建桌面文件夹：", scratch.file("taken")));
        EXPECT_EQ(ui.messages[1].caption, "提示");
        EXPECT_EQ(ui.messages[1].icon, UI_ICON_ERROR);
    }
}

TEST_F(WindowCommands, PlacesOfThisProgram) {
    EnvSetting desktop("XDG_DESKTOP_DIR", "/d");
    ShortcutPlaces places;
    ASSERT_TRUE(shortcut_places_find(&places));
    EXPECT_EQ(places.launcherPath, "/d/zodirore.desktop");
    std::string executable = places.executablePath;
    // The marker lies beside the executable: the path up to its last slash, then the file name.
    EXPECT_EQ(places.declinedPath, executable.substr(0, executable.rfind('/')) + "/no_shortcut.txt");
    EnvSetting config("XDG_CONFIG_HOME", "/c");
    // Filling the same structure again must pick up the new configuration folder.
    ASSERT_TRUE(shortcut_places_find(&places));
    EXPECT_EQ(places.userDeclinedPath, "/c/TamberlowPics/no_shortcut.txt");
}

TEST_F(WindowCommands, StartupThreadSetsTheCaptionBeforeAskingTheService) {
    // Nothing listens on port 1 of loopback: the service cannot be reached, which ends the program.
    EnvSetting unreachable("TAMBERLOW_SITE", "http://127.0.0.1:1");
    EXPECT_EQ(startup_thread_run(ui, task), 0);
    // The caption is there although the service failed, so setting it does not depend on an
    // answer.
    EXPECT_EQ(ui.caption, "Tamberlow(V8.0)");
    EXPECT_EQ(task.user_agent(), "");
    EXPECT_EQ(ui.quitCodes, (std::vector<int>{-1}));
}

TEST_F(WindowCommands, TheSettingsVerdictBecomesTheWindowsMessagesAndEnd) {
    const struct {
        const char *label;
        SettingsStatus status;
        int answer; // to the question, when one is asked
        // 1 lets the start go on and 0 stops it. Declining a new version still gives 1; a retired
        // version and a missing answer give 0, and those two also ask the program to quit.
        int result;
        UiIcon icon; // of the one message box; none when UI_ICON_NONE
        bool pageOpened;
        // Empty when no quit is requested; a retired version ends with 0 and a missing answer with
        // -1.
        std::vector<int> quitCodes;
    } cases[] = {
        {"nothing to say", SETTINGS_GO_ON, 0, 1, UI_ICON_NONE, false, {}},
        {"a new version, Yes", SETTINGS_NEW_VERSION, UI_ANSWER_YES, 1, UI_ICON_QUESTION, true, {}},
        {"a new version, No", SETTINGS_NEW_VERSION, UI_ANSWER_NO, 1, UI_ICON_QUESTION, false, {}},
        {"retired", SETTINGS_RETIRED, 0, 0, UI_ICON_INFORMATION, true, {0}},
        {"no answer", SETTINGS_NO_ANSWER, 0, 0, UI_ICON_ERROR, false, {-1}},
    };
    for (const auto &c : cases) {
        // A fresh window per case, as messages, pages and quit codes would pile up in a shared
        // one.
        FakeUi fresh;
        if (c.answer != 0) fresh.messageAnswers.push_back(c.answer);
        // The page address is present for each status, so a page that stays unopened shows a
        // decision and not a missing address.
        SettingsVerdict verdict{c.status, "", c.status == SETTINGS_GO_ON ? "" : "说明", "http://site/page"};
        EXPECT_EQ(startup_settings_show(fresh, verdict), c.result) << c.label;
        if (c.icon == UI_ICON_NONE) {
            EXPECT_TRUE(fresh.messages.empty()) << c.label;
        } else {
            ASSERT_EQ(fresh.messages.size(), 1u) << c.label;
            EXPECT_EQ(fresh.messages[0].text, "说明") << c.label;
            EXPECT_EQ(fresh.messages[0].caption, "提示") << c.label;
            EXPECT_EQ(fresh.messages[0].owner, UI_MAIN_WINDOW) << c.label;
            EXPECT_EQ(fresh.messages[0].icon, c.icon) << c.label;
            EXPECT_EQ(fresh.messages[0].buttons,
                      c.icon == UI_ICON_QUESTION ? UI_BUTTONS_YES_NO : UI_BUTTONS_OK)
                << c.label;
        }
        EXPECT_EQ(fresh.openedPages,
                  c.pageOpened ? std::vector<std::string>{"http://site/page"} : std::vector<std::string>{})
            << c.label;
        EXPECT_EQ(fresh.quitCodes, c.quitCodes) << c.label;
    }
}

} // namespace

namespace {

TEST(ProgramFolder, IsTheExecutablesFolderAndARootKeepsItsSeparator) {
    struct Case {
        // The folder is the part before the last separator. For a root that would leave nothing,
        // or a bare C: which on Windows means the drive's current folder, so the separator is kept
        // there. A name without a separator gives a dot, the current folder.
        const char *executable, *folder;
    } cases[] = {
        {"/opt/tamberlow/tamberlow", "/opt/tamberlow"},
        {"/tamberlow", "/"},
        {"tamberlow", "."},
        {"C:/tamberlow.exe", "C:/"}, // a drive root keeps its separator
    };
    for (const Case &c : cases)
        EXPECT_EQ(program_folder_of(c.executable), c.folder) << c.executable;
}

TEST(ProgramFolder, AnArchiveViewersTemporaryFolderIsRecognised) {
    struct Case {
        const char *folder;
        // True needs a dollar sign and a Temp folder together, in a Windows path. Each of the
        // three false cases lacks one part of this.
        bool inArchive;
    } cases[] = {
        {"C:\\Users\\x\\AppData\\Local\\Temp\\Rar$EXa0.123", true},
        {"C:\\Users\\x\\AppData\\Local\\Temp\\7zO4C1.tmp", false}, // no "$"
        {"D:\\Shop$\\tamberlow", false},                           // "$" but no Temp folder
        {"/tmp/Rar$EXa0.123", false},                              // a POSIX path never is
    };
    for (const Case &c : cases)
        EXPECT_EQ(program_folder_in_archive(c.folder), c.inArchive) << c.folder;
}

TEST(StartupUnpacked, FromAnArchiveTheUserIsToldToUnpackAndShownHow) {
    FakeUi ui;
    // The site address is taken from this variable, so the page expected at the end is this
    // address plus the page name.
    EnvSetting site("TAMBERLOW_SITE", "http://127.0.0.1:8808");
    // An ordinary folder passes without a message.
    EXPECT_TRUE(startup_check_unpacked(ui, "/opt/tamberlow"));
    EXPECT_TRUE(ui.messages.empty());
    // The folder need not exist for this verdict; its path is enough.
    EXPECT_FALSE(startup_check_unpacked(ui, "C:\\Users\\x\\AppData\\Local\\Temp\\Rar$EXa0.123"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text,
        "请不要直接从压缩包中启动软件，请先解压缩后再启动软件。\n\n点击[确定]按钮，查看正确的解压缩方式。");
    EXPECT_EQ(ui.messages[0].caption, "提示");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_ERROR);
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{"http://127.0.0.1:8808/unzip.html"});
}

} // namespace
