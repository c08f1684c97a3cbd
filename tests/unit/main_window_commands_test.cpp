/*
 * Drives the main window's set-up, commands and list notifications against a scripted window and
 * checks what the user would see. A test first puts settings, rows, a selection or a task state in
 * place and queues answers for the dialogs and menus it expects. It then calls the command code
 * and reads back what the fake recorded: texts, enabled controls, menus, messages and opened
 * pages. The tables run many cases on one fixture, so a pass has to clear the rows, records and
 * unused answers that would spoil the next. Expected titles and pages count from r0 and page0 in
 * the order the statuses were added.
 */
#include "unit/window_commands_fixture.h"

#include "app/desktop_launcher.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "app/site.h"
#include "commands/desktop_shortcut.h"
#include "commands/list_commands.h"
#include "commands/list_keeping.h"
#include "commands/list_notifications.h"
#include "commands/list_watch.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "download/download_task.h"
#include "items/list_store.h"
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

// --- set-up --------------------------------------------------------------------------------------

TEST_F(WindowCommands, SetupStartsWithAnEmptyListsControls) {
    // Switched on beforehand, so the check further down shows that set-up leaves this button as it
    // was, not that set-up enables it.
    ui.enabled[ID_ADD_ITEM] = true;
    main_window_setup(ui);
    // Most of these need rows to work on. The two size boxes are here for another reason: they
    // follow the filter check box, which is off at this point.
    for (int id : {ID_SELECT_ALL, ID_INVERT_SELECTION, ID_DELETE_SELECTED, ID_EXPORT_ADDRESSES, ID_CLEANUP,
                   ID_START, ID_MIN_WIDTH, ID_MIN_HEIGHT})
        EXPECT_FALSE(ui.enabled[id]) << id;
    EXPECT_TRUE(ui.enabled[ID_ADD_ITEM]);
    EXPECT_TRUE(ui.enabled[ID_OPEN_FOLDER]) << "the folder box's change enables 打开 even when empty";
    EXPECT_EQ(ui.texts[ID_MIN_WIDTH], "200");
    EXPECT_EQ(ui.texts[ID_MIN_HEIGHT], "200");
    EXPECT_EQ(ui.statusParts[0], "0 个宝贝");
    EXPECT_EQ(ui.statusParts[1], "");
}

// The size filter comes back as the last task left it: the box, the boxes' state and the numbers as
// typed, an empty one included.
TEST_F(WindowCommands, SetupSizeFilterFromTheStore) {
    settings_write_dword(SETTING_SIZE_FILTER, 1);
    // The last argument counts the closing zero as well: "350" is 3 characters and 1 more makes 4,
    // and the empty text below is 1.
    settings_write_text(SETTING_MIN_WIDTH, "350", 4);
    settings_write_text(SETTING_MIN_HEIGHT, "", 1);
    main_window_setup(ui);
    EXPECT_EQ(ui.checks[ID_CHECK_FILTER], 1);
    EXPECT_TRUE(ui.enabled[ID_MIN_WIDTH]);
    EXPECT_TRUE(ui.enabled[ID_MIN_HEIGHT]);
    EXPECT_EQ(ui.texts[ID_MIN_WIDTH], "350");
    // An empty text that was stored is not the same as no text stored: the first stays empty,
    // while the second gives the default 200 seen in the test above.
    EXPECT_EQ(ui.texts[ID_MIN_HEIGHT], "");

    // The second set-up runs on the same window, where the boxes are still enabled from the first,
    // so set-up has to disable them itself. The number stays 350: switching the filter off does
    // not lose what was typed.
    settings_write_dword(SETTING_SIZE_FILTER, 0);
    main_window_setup(ui);
    EXPECT_EQ(ui.checks[ID_CHECK_FILTER], 0);
    EXPECT_FALSE(ui.enabled[ID_MIN_WIDTH]);
    EXPECT_EQ(ui.texts[ID_MIN_WIDTH], "350");
}

// A setting that a case leaves out must come up with its default, which is 1 for the four download
// boxes and 0 for the address file. In "mixed" just colour (0) and address (1) are stored, so
// main, description and video still read 1.
TEST_F(WindowCommands, SetupCheckBoxesFromTheStore) {
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, int>> stored;
        bool asText; // stored as text values, which a number read does not take
        int main, colour, desc, video, address;
    } cases[] = {
        {"first run", {}, false, 1, 1, 1, 1, 0},
        {"all turned round",
         {{SETTING_DOWNLOAD_MAIN, 0},
          {SETTING_DOWNLOAD_COLOUR, 0},
          {SETTING_DOWNLOAD_DESC, 0},
          {SETTING_DOWNLOAD_VIDEO, 0},
          {SETTING_SAVE_ADDRESS, 1}},
         false,
         0,
         0,
         0,
         0,
         1},
        {"mixed", {{SETTING_DOWNLOAD_COLOUR, 0}, {SETTING_SAVE_ADDRESS, 1}}, false, 1, 0, 1, 1, 1},
        {"texts fall back to the defaults",
         {{SETTING_DOWNLOAD_MAIN, 0}, {SETTING_DOWNLOAD_VIDEO, 0}, {SETTING_SAVE_ADDRESS, 1}},
         true,
         1,
         1,
         1,
         1,
         0},
    };
    for (const Case &c : cases) {
        MemorySettingsStore fresh;
        settings_install_store(&fresh);
        for (const auto &[name, value] : c.stored) {
            // The texts are five digits and the closing zero, hence 6. The case stores main as
            // "00000" and still expects its box checked: a value of the wrong kind counts as
            // absent and is not converted.
            if (c.asText)
                settings_write_text(name, value ? "00001" : "00000", 6);
            else
                settings_write_dword(name, value);
        }
        // A new window for each case, so a box that set-up failed to write cannot pass on the
        // state the case before left in it.
        FakeUi window;
        main_window_setup(window);
        EXPECT_EQ(window.check_get(ID_CHECK_MAIN), c.main) << c.what;
        EXPECT_EQ(window.check_get(ID_CHECK_COLOUR), c.colour) << c.what;
        EXPECT_EQ(window.check_get(ID_CHECK_DESC), c.desc) << c.what;
        EXPECT_EQ(window.check_get(ID_CHECK_VIDEO), c.video) << c.what;
        EXPECT_EQ(window.check_get(ID_CHECK_ADDRESS_FILE), c.address) << c.what;
        // The store installed above is a local of this pass, so the fixture's store must be back
        // before the pass ends, or the settings would go on using a destroyed object. The checks
        // in this loop are EXPECTs, which carry on after a failure; an ASSERT would return from
        // the test and skip this line.
        settings_install_store(&store);
    }
}

// What counts is the disk at the time of reading: the stored path is shown if it names an existing
// folder, and the box stays empty if it names a file or something that is gone.
TEST_F(WindowCommands, StoredDownloadFolderOnlyWhenItIsAFolder) {
    std::string folder = scratch.file("图片");
    ASSERT_EQ(platform_mkdir(folder.c_str()), 1);
    std::string file = scratch.file("a.txt");
    std::ofstream(file) << "x";
    struct Case {
        const char *what;
        // Without a value nothing is written to the store; an empty string is written as an empty
        // text. Both show an empty box but get there by different ways.
        std::optional<std::string> stored;
        std::string shown;
    } cases[] = {
        {"nothing stored", std::nullopt, ""},
        {"an existing folder", folder, folder},
        {"a deleted folder", scratch.file("gone"), ""},
        {"a file", file, ""},
        {"empty", std::string(), ""},
    };
    for (const Case &c : cases) {
        MemorySettingsStore fresh;
        settings_install_store(&fresh);
        if (c.stored)
            settings_write_text(SETTING_DOWNLOAD_FOLDER, c.stored->c_str(), int(c.stored->size()) + 1);
        // Asked directly first and through the window afterwards, so a failure tells whether the
        // reading or the set-up is at fault.
        EXPECT_EQ(download_folder_stored(), c.shown) << c.what;
        FakeUi window;
        main_window_setup(window);
        EXPECT_EQ(window.texts[ID_DOWNLOAD_FOLDER], c.shown) << c.what;
        EXPECT_TRUE(window.enabled[ID_OPEN_FOLDER]) << c.what;
        settings_install_store(&store);
    }
}

// --- commands ------------------------------------------------------------------------------------

TEST_F(WindowCommands, ListCommands) {
    struct Case {
        int id;
        Rows selectedBefore;
        Titles titlesAfter;
        Rows selectedAfter;
    } cases[] = {
        {ID_DELETE_SELECTED, {1}, {"r0", "r2", "r3"}, {}},
        {CMD_LIST_DELETE, {0, 3}, {"r1", "r2"}, {}},
        {ID_SELECT_ALL, {2}, {"r0", "r1", "r2", "r3"}, {0, 1, 2, 3}},
        {ID_INVERT_SELECTION, {0, 2}, {"r0", "r1", "r2", "r3"}, {1, 3}},
        {CMD_DELETE_DONE, {}, {"r0", "r2"}, {}},
        {CMD_DELETE_SKIPPED, {}, {"r0", "r1", "r3"}, {}},
        {CMD_DELETE_ALL, {}, {}, {}},
    };
    for (const Case &c : cases) {
        ui.clear_list();
        // The rows are r0 ready, r1 done, r2 skipped and r3 done. Deleting the done ones therefore
        // leaves r0 and r2, and inverting a selection of 0 and 2 gives 1 and 3.
        add_rows({ITEM_READY, ITEM_DONE, ITEM_SKIPPED, ITEM_DONE});
        select(c.selectedBefore);
        EXPECT_TRUE(main_window_command(ui, task, c.id));
        EXPECT_EQ(titles(), c.titlesAfter) << c.id;
        EXPECT_EQ(selected(), c.selectedAfter) << c.id;
        // Four titles left means that the case only changed the selection; the count in the status
        // bar is checked where rows went.
        if (c.titlesAfter.size() < 4) {
            EXPECT_EQ(ui.statusParts[0], std::to_string(c.titlesAfter.size()) + " 个宝贝") << c.id;
        }
    }
    // The records of menus are not cleared in the loop, so this one check covers all the cases:
    // commands given by id act without opening a menu.
    EXPECT_TRUE(ui.menusShown.empty());
}

TEST_F(WindowCommands, ResetStatusMakesEveryRowReady) {
    add_rows({ITEM_DONE, ITEM_SKIPPED});
    EXPECT_EQ(ui.rows[0].status, "完成");
    EXPECT_EQ(ui.rows[1].status, "跳过");
    EXPECT_TRUE(main_window_command(ui, task, CMD_LIST_RESET_STATUS));
    // The list and the window are checked separately, since the cell is only a view of the status.
    // Ready has no word of its own: its cell is empty.
    for (int row = 0; row < 2; row++) {
        EXPECT_EQ(item_list_status_at(row), ITEM_READY);
        EXPECT_EQ(ui.rows[row].status, "");
    }
}

// The order of the entries is part of the check, as the vectors are compared element by element.
// The pair with command 0 is the entry that divides the single statuses from the entry for all
// rows.
const std::vector<std::pair<int, std::string>> EXPORT_MENU = {{CMD_EXPORT_DONE, "导出【完成】的宝贝地址"},
                                                              {CMD_EXPORT_SKIPPED, "导出【跳过】的宝贝地址"},
                                                              {0, ""},
                                                              {CMD_EXPORT_ALL, "导出所有宝贝地址"}};
const std::vector<std::pair<int, std::string>> CLEANUP_MENU = {{CMD_DELETE_DONE, "删除【完成】的宝贝"},
                                                               {CMD_DELETE_SKIPPED, "删除【跳过】的宝贝"},
                                                               {0, ""},
                                                               {CMD_DELETE_ALL, "清空所有宝贝"}};

// Turns a recorded menu into pairs that can be compared with the tables above. A disabled entry is
// reported here as a failure of the calling test, so this helper suits only menus whose entries
// must all be enabled.
std::vector<std::pair<int, std::string>> entries(const std::vector<UiMenuItem> &menu) {
    std::vector<std::pair<int, std::string>> out;
    for (const UiMenuItem &item : menu) {
        EXPECT_TRUE(item.enabled) << item.command;
        // The text of an entry with command 0 is never read, so it may be null; making a
        // std::string from a null pointer would be undefined.
        out.emplace_back(item.command, item.command == 0 ? "" : item.text);
    }
    return out;
}

// The button exports at once when all rows share one status and opens the menu when they differ,
// as with one ready and one skipped row. The commands with ids of their own skip the menu even for
// mixed rows.
TEST_F(WindowCommands, ExportButtonAndMenu) {
    struct Case {
        const char *what;
        int id;
        std::vector<int> statuses;
        // 0 queues no answer. It serves both the cases where no menu may open and the one where
        // the menu is dismissed; menuShown tells them apart.
        int menuAnswer;
        bool menuShown;
        // The addresses are joined by CR LF with none after the last: done, skipped, done exported
        // as done gives page0, a line break and page2. Without a value, no file may exist
        // afterwards.
        std::optional<std::string> written;
    } cases[] = {
        {"one status: all at once", ID_EXPORT_ADDRESSES, {ITEM_DONE, ITEM_DONE}, 0, false, "page0\r\npage1"},
        {"menu: done",
         ID_EXPORT_ADDRESSES,
         {ITEM_DONE, ITEM_SKIPPED, ITEM_DONE},
         CMD_EXPORT_DONE,
         true,
         "page0\r\npage2"},
        {"menu: skipped",
         ID_EXPORT_ADDRESSES,
         {ITEM_DONE, ITEM_SKIPPED, ITEM_DONE},
         CMD_EXPORT_SKIPPED,
         true,
         "page1"},
        {"menu: all",
         ID_EXPORT_ADDRESSES,
         {ITEM_READY, ITEM_SKIPPED},
         CMD_EXPORT_ALL,
         true,
         "page0\r\npage1"},
        {"menu dismissed", ID_EXPORT_ADDRESSES, {ITEM_READY, ITEM_SKIPPED}, 0, true, std::nullopt},
        {"menu answers another menu's entry",
         ID_EXPORT_ADDRESSES,
         {ITEM_READY, ITEM_SKIPPED},
         CMD_DELETE_ALL,
         true,
         std::nullopt},
        {"35600", CMD_EXPORT_DONE, {ITEM_DONE, ITEM_READY}, 0, false, "page0"},
        {"35601", CMD_EXPORT_SKIPPED, {ITEM_SKIPPED, ITEM_READY, ITEM_SKIPPED}, 0, false, "page0\r\npage2"},
        {"35602", CMD_EXPORT_ALL, {ITEM_SKIPPED, ITEM_READY}, 0, false, "page0\r\npage1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        ui.clear_list();
        ui.menusShown.clear();
        add_rows(c.statuses);
        // A new name for each case, because a file written by an earlier one would otherwise upset
        // the check that no file exists.
        std::string path = scratch.file("export" + std::to_string(n++) + ".txt");
        ui.saveAnswers = {path};
        if (c.menuAnswer != 0) ui.menuAnswers = {c.menuAnswer};
        EXPECT_TRUE(main_window_command(ui, task, c.id));
        // An ASSERT, since the code below reads the first menu: after a failed EXPECT the test
        // would go on and index an empty vector.
        ASSERT_EQ(ui.menusShown.size(), c.menuShown ? 1u : 0u) << c.what;
        if (c.menuShown) {
            EXPECT_EQ(entries(ui.menusShown[0]), EXPORT_MENU) << c.what;
        }
        EXPECT_EQ(platform_exists(path.c_str()), c.written ? 1 : 0) << c.what;
        if (c.written) {
            EXPECT_EQ(read_file(path), *c.written) << c.what;
        }
        // Exporting never removes rows. This matters most for the case where the export menu
        // answers CMD_DELETE_ALL: an answer that is not in the menu shown must not be carried out.
        EXPECT_EQ(int(ui.rows.size()), int(c.statuses.size())) << c.what;
        // An answer is queued only when it is not 0, so one left unused here would be taken by the
        // next case's menu. The save answer needs no such clearing, as every pass overwrites it.
        ui.menuAnswers.clear();
    }
}

// With no row of the status asked for, nothing is asked and no file is written: the user is told.
TEST_F(WindowCommands, AnExportOfNothingWritesNoFile) {
    add_rows({ITEM_DONE, ITEM_READY});
    std::string path = scratch.file("skipped.txt");
    // An answer is ready in case a save dialog opens after all. It would then be used up, so
    // finding it still queued below shows that the message came before any question about a file.
    ui.saveAnswers = {path};
    EXPECT_TRUE(main_window_command(ui, task, CMD_EXPORT_SKIPPED));
    EXPECT_EQ(platform_exists(path.c_str()), 0);
    EXPECT_EQ(ui.saveAnswers.size(), 1u) << "no save dialog was shown";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "没有可导出的宝贝地址：列表中没有这种状态的宝贝，未保存文件。");
}

// Clearing everything asks first, whether it comes straight from the button because all rows share
// one status or from the menu's last entry. Deleting by one status asks nothing: done, skipped,
// ready, done loses r0 and r3 without a message.
TEST_F(WindowCommands, CleanupButtonAndMenu) {
    struct Case {
        const char *what;
        std::vector<int> statuses;
        int menuAnswer;
        bool menuShown;
        int clearAnswer; // the answer to "确认要清空所有 N 个宝贝吗？"; 0: it must not be asked
        Titles left;
    } cases[] = {
        {"one status: cleared once confirmed", {ITEM_READY, ITEM_READY}, 0, false, UI_ANSWER_YES, {}},
        {"one status: kept when not confirmed",
         {ITEM_READY, ITEM_READY},
         0,
         false,
         UI_ANSWER_NO,
         {"r0", "r1"}},
        {"menu: done",
         {ITEM_DONE, ITEM_SKIPPED, ITEM_READY, ITEM_DONE},
         CMD_DELETE_DONE,
         true,
         0,
         {"r1", "r2"}},
        {"menu: skipped", {ITEM_DONE, ITEM_SKIPPED, ITEM_READY}, CMD_DELETE_SKIPPED, true, 0, {"r0", "r2"}},
        {"menu: all", {ITEM_DONE, ITEM_SKIPPED}, CMD_DELETE_ALL, true, UI_ANSWER_YES, {}},
        {"menu: all, not confirmed",
         {ITEM_DONE, ITEM_SKIPPED},
         CMD_DELETE_ALL,
         true,
         UI_ANSWER_NO,
         {"r0", "r1"}},
        {"menu dismissed", {ITEM_DONE, ITEM_SKIPPED}, 0, true, 0, {"r0", "r1"}},
    };
    for (const Case &c : cases) {
        ui.clear_list();
        ui.menusShown.clear();
        ui.messages.clear();
        add_rows(c.statuses);
        if (c.menuAnswer != 0) ui.menuAnswers = {c.menuAnswer};
        if (c.clearAnswer != 0) ui.messageAnswers = {c.clearAnswer};
        EXPECT_TRUE(main_window_command(ui, task, ID_CLEANUP));
        if (c.clearAnswer != 0) {
            ASSERT_EQ(ui.messages.size(), 1u) << c.what;
            EXPECT_EQ(ui.messages[0].text,
                      "确认要清空所有 " + std::to_string(c.statuses.size()) + " 个宝贝吗？");
            EXPECT_EQ(ui.messages[0].buttons, UI_BUTTONS_YES_NO);
            EXPECT_EQ(ui.messages[0].icon, UI_ICON_QUESTION);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
        }
        ASSERT_EQ(ui.menusShown.size(), c.menuShown ? 1u : 0u) << c.what;
        if (c.menuShown) {
            EXPECT_EQ(entries(ui.menusShown[0]), CLEANUP_MENU) << c.what;
        }
        EXPECT_EQ(titles(), c.left) << c.what;
        ui.menuAnswers.clear();
    }
}

TEST_F(WindowCommands, AboutBoxAndSitePages) {
    EXPECT_TRUE(main_window_command(ui, task, CMD_ABOUT));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Tamberlow V8.0\n\n下载淘宝、天猫宝贝的主图, 颜色分类图, 宝贝描述图。\n\n"
                                   "官网：http://maker.example:8808");
    EXPECT_EQ(ui.messages[0].caption, "关于");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_INFORMATION);
    EXPECT_EQ(ui.messages[0].buttons, UI_BUTTONS_OK);
    EXPECT_EQ(ui.messages[0].owner, UI_MAIN_WINDOW);

    EXPECT_TRUE(main_window_command(ui, task, CMD_HOME_PAGE));
    EXPECT_TRUE(main_window_command(ui, task, CMD_HELP_PAGE));
    EXPECT_EQ(ui.openedPages, (std::vector<std::string>{"http://maker.example:8808/index.html",
                                                        "http://maker.example:8808/help.html"}));
    // The program's own pages and the pages of items are recorded in different lists; a double
    // click on a row, tested at the end, fills this one.
    EXPECT_TRUE(ui.openedAddresses.empty());
}

// A site kept as a folder is named as that folder, not as its file: address.
TEST_F(WindowCommands, AboutBoxNamesASiteFolderAsAFolder) {
    std::string folder = scratch.path();
    EnvSetting local{"TAMBERLOW_SITE", (file_address_of(folder) + "/").c_str()};
    EXPECT_TRUE(main_window_command(ui, task, CMD_ABOUT));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string &text = ui.messages[0].text;
    EXPECT_EQ(text.find("file:"), std::string::npos) << text;
    // The box writes the folder the way the platform does, so with Windows names the expected text
    // needs backslashes: C:/a/b is looked for as C:\a\b.
    if (PLATFORM_WINDOWS_NAMES) std::replace(folder.begin(), folder.end(), '/', '\\');
    EXPECT_NE(text.find("网站文件夹：" + folder), std::string::npos) << text;
}

TEST_F(WindowCommands, FilterBoxesFollowTheCheckBox) {
    // On, off and on again, so both directions are seen on one window. The box is set before the
    // command because the command reads the state it finds and does not toggle it.
    for (int checked : {1, 0, 1}) {
        ui.check_set(ID_CHECK_FILTER, checked);
        EXPECT_TRUE(main_window_command(ui, task, ID_CHECK_FILTER));
        EXPECT_EQ(ui.enabled[ID_MIN_WIDTH], checked == 1);
        EXPECT_EQ(ui.enabled[ID_MIN_HEIGHT], checked == 1);
    }
}

TEST_F(WindowCommands, DownloadFolderBoxAndItsButtons) {
    // Switched off first, so that only the call below can have enabled it.
    ui.control_enable(ID_OPEN_FOLDER, false);
    main_window_folder_text_changed(ui);
    EXPECT_TRUE(ui.enabled[ID_OPEN_FOLDER]);

    // The text now in the box is where the folder browser starts, and the folder chosen there
    // replaces it.
    ui.text_set(ID_DOWNLOAD_FOLDER, "/home/x/图片");
    ui.folderAnswers = {"/home/x/新"};
    EXPECT_TRUE(main_window_command(ui, task, ID_CHOOSE_FOLDER));
    EXPECT_EQ(ui.title, "图片下载到：");
    EXPECT_EQ(ui.startedAt, "/home/x/图片");
    EXPECT_TRUE(ui.newFolders);
    EXPECT_EQ(ui.texts[ID_DOWNLOAD_FOLDER], "/home/x/新");

    ui.folderAnswers = {""}; // cancelled
    EXPECT_TRUE(main_window_command(ui, task, ID_CHOOSE_FOLDER));
    // An empty answer means cancelled and must not be written into the box, or cancelling would
    // lose the folder.
    EXPECT_EQ(ui.texts[ID_DOWNLOAD_FOLDER], "/home/x/新");

    // 300 one-byte letters go in and PATH_MAX_GBK of them come out. This shows the limit itself,
    // but not what happens when it falls inside a character of two bytes.
    ui.text_set(ID_DOWNLOAD_FOLDER, std::string(300, 'a').c_str());
    ui.folderAnswers = {""};
    main_window_command(ui, task, ID_CHOOSE_FOLDER);
    EXPECT_EQ(ui.startedAt, std::string(PATH_MAX_GBK, 'a')) << "the browser starts at 259 bytes at most";

    ui.text_set(ID_DOWNLOAD_FOLDER, "/home/x/新");
    EXPECT_TRUE(main_window_command(ui, task, ID_OPEN_FOLDER));
    // An empty box is no error here: the command still goes through and hands on the empty text,
    // which is why the list below ends with one.
    ui.text_set(ID_DOWNLOAD_FOLDER, "");
    EXPECT_TRUE(main_window_command(ui, task, ID_OPEN_FOLDER));
    EXPECT_EQ(ui.openedFolders, (std::vector<std::string>{"/home/x/新", ""}));
}

TEST_F(WindowCommands, TaskButtonsReachTheTaskCommands) {
    // 开始下载 with nothing chosen is refused by the task's own checks.
    for (int id : {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC, ID_CHECK_VIDEO, ID_CHECK_ADDRESS_FILE})
        ui.check_set(id, 0);
    // With a row present, the refusal below cannot be put down to an empty list.
    add_rows({ITEM_READY});
    EXPECT_TRUE(main_window_command(ui, task, ID_START));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "提示");
    EXPECT_EQ(task.state(), TASK_IDLE);

    // The start was refused, so the running state is set by hand to give the pause something to
    // act on.
    window_task_set_state(task, TASK_RUNNING);
    EXPECT_TRUE(main_window_command(ui, task, ID_PAUSE));
    EXPECT_EQ(task.state(), TASK_PAUSED);
    EXPECT_EQ(ui.texts[ID_PAUSE], "继续");

    // Stopping asks first, and after a No the task must keep the state it had, here paused. The
    // messages were not cleared since the refused start, so this question is the second one.
    ui.messageAnswers = {UI_ANSWER_NO};
    EXPECT_TRUE(main_window_command(ui, task, ID_STOP));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "确认中止图片下载任务吗？");
    EXPECT_EQ(task.state(), TASK_PAUSED);
}

TEST_F(WindowCommands, AddItemAndUnknownIdsAreLeftToTheFrontEnd) {
    // False tells the front end that the id was not handled here, and neither a message nor a menu
    // may appear on the way. The casts give the four values one type, which a braced list in a
    // range-based for needs.
    for (int id : {int(ID_ADD_ITEM), int(ID_DOWNLOAD_FOLDER), 0, 12345}) {
        EXPECT_FALSE(main_window_command(ui, task, id)) << id;
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.menusShown.empty());
}

// --- the list's notifications --------------------------------------------------------------------

TEST_F(WindowCommands, ContextMenuEntriesFollowRowsSelectionAndTask) {
    // Deleting needs a selected row and an idle task; resetting needs only that the list has rows.
    // So two rows with one selected and a paused task give a grey delete and an enabled reset.
    struct Case {
        int rows;
        Rows selected;
        int state;
        bool canDelete, canReset;
    } cases[] = {
        {0, {}, TASK_IDLE, false, false},   {2, {}, TASK_IDLE, false, true},
        {2, {1}, TASK_IDLE, true, true},    {2, {0, 1}, TASK_RUNNING, false, true},
        {2, {0}, TASK_PAUSED, false, true}, {2, {0}, TASK_STOPPING, false, true},
    };
    for (const Case &c : cases) {
        ui.clear_list();
        ui.menusShown.clear();
        // Parentheses, not braces: this makes c.rows copies of ITEM_READY, where braces would make
        // a list of two numbers.
        add_rows(std::vector<int>(c.rows, ITEM_READY));
        select(c.selected);
        window_task_set_state(task, c.state);
        main_window_list_right_click(ui, task);
        ASSERT_EQ(ui.menusShown.size(), 1u);
        const std::vector<UiMenuItem> &menu = ui.menusShown[0];
        ASSERT_EQ(menu.size(), 4u);
        EXPECT_EQ(menu[0].command, CMD_LIST_DELETE);
        EXPECT_STREQ(menu[0].text, "删除");
        EXPECT_EQ(menu[0].enabled, c.canDelete) << c.rows << " rows, state " << c.state;
        EXPECT_EQ(menu[1].command, 0);
        EXPECT_EQ(menu[2].command, CMD_LIST_RESET_STATUS);
        EXPECT_STREQ(menu[2].text, "所有宝贝状态重置为下载准备就绪");
        EXPECT_EQ(menu[2].enabled, c.canReset) << c.rows << " rows";
        EXPECT_EQ(menu[3].command, CMD_LIST_RETRY_FAILED);
        EXPECT_STREQ(menu[3].text, "重新下载失败的宝贝");
        EXPECT_FALSE(menu[3].enabled) << "no row has failed pictures";
    }
    // A row done with failed pictures offers the retry, but not while a task exists.
    for (int state : {TASK_IDLE, TASK_RUNNING}) {
        ui.menusShown.clear();
        // This uses the rows left by the last case above, so that case must keep at least one row.
        // The 3 is the number of failed pictures, and any number above 0 should offer the retry.
        item_list_set_done(item_list_id_at(0), 3);
        window_task_set_state(task, state);
        main_window_list_right_click(ui, task);
        ASSERT_EQ(ui.menusShown.size(), 1u);
        EXPECT_EQ(ui.menusShown[0][3].enabled, state == TASK_IDLE);
    }
}

TEST_F(WindowCommands, ContextMenuChoiceIsCarriedOut) {
    add_rows({ITEM_DONE, ITEM_SKIPPED, ITEM_DONE});
    select({1});
    // The fake's menu returns this command, and the right click carries it out within the same
    // call.
    ui.menuAnswers = {CMD_LIST_RESET_STATUS};
    main_window_list_right_click(ui, task);
    EXPECT_EQ(item_list_status_at(0), ITEM_READY);
    EXPECT_EQ(item_list_status_at(1), ITEM_READY);

    // The selection of row 1 was made before the reset and must have survived it, as this delete
    // works on it and takes r1 away.
    ui.menuAnswers = {CMD_LIST_DELETE};
    main_window_list_right_click(ui, task);
    EXPECT_EQ(titles(), (Titles{"r0", "r2"}));

    // While a task runs, 删除 is greyed; a front end that reports it anyway deletes nothing.
    select({0});
    window_task_set_state(task, TASK_RUNNING);
    ui.menuAnswers = {CMD_LIST_DELETE};
    main_window_list_right_click(ui, task);
    EXPECT_EQ(titles(), (Titles{"r0", "r2"}));
}

// The start restores the kept list: a row that finished with failed pictures says so in its cell
// again, and 重新下载失败的宝贝 finds it.
TEST_F(WindowCommands, ARestoredRowShowsItsFailedPicturesAndIsOfferedTheRetry) {
    ItemRecord record;
    record.title = "两张失败";
    record.mainImages = {"https://img.example/1.jpg", "https://img.example/2.jpg"};
    struct StoreClosed { // however the test ends: the store, and its notice to this window, go
        // Runs on every way out of the test body, including the early return of a failed ASSERT,
        // and while the fixture's window still exists.
        ~StoreClosed() {
            list_store_close();
            list_store_on_notice(nullptr);
        }
    } closed;
    list_keeping_open(ui, scratch.path());
    // The failure count is set while the store is open, since it is what has to come back after
    // the restart.
    item_list_set_done(add_test_item(record), 2);
    // Closed before the window is emptied, so that the kept list still holds the row and does not
    // follow the clearing.
    list_store_close();
    ui.clear_list();

    // Opening the same folder again plays the next start: the row can now only come from what was
    // kept. The 2 in its cell is the count given to item_list_set_done above.
    list_keeping_open(ui, scratch.path());
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].status, "完成（2 张失败）");
    main_window_list_right_click(ui, task);
    ASSERT_EQ(ui.menusShown.size(), 1u);
    EXPECT_EQ(ui.menusShown[0][3].command, CMD_LIST_RETRY_FAILED);
    EXPECT_TRUE(ui.menusShown[0][3].enabled);
}

TEST_F(WindowCommands, ItemChangedRefreshesControls) {
    add_rows({ITEM_READY, ITEM_READY});
    select({0});
    // The call a front end makes when a row's state changes. The second part of the status bar
    // counts the selected rows; the first, checked in the set-up test, counts all of them.
    main_window_list_changed(ui, task);
    EXPECT_EQ(ui.statusParts[1], "选中 1 个宝贝");
    EXPECT_TRUE(ui.enabled[ID_DELETE_SELECTED]);
}

TEST_F(WindowCommands, ClickFocusesTheList) {
    main_window_list_click(ui);
    EXPECT_EQ(ui.focused, ID_ITEM_LIST);
}

TEST_F(WindowCommands, DeleteKeyInTheList) {
    struct Case {
        Rows selected;
        int state;
        // Whether the key was used, which is not whether rows went: with row 1 selected and a task
        // running or paused, the key is taken and all three rows stay. It is passed on only when
        // nothing is selected.
        bool taken;
        Titles left;
    } cases[] = {
        {{}, TASK_IDLE, false, {"r0", "r1", "r2"}},
        {{0, 2}, TASK_IDLE, true, {"r1"}},
        {{1}, TASK_RUNNING, true, {"r0", "r1", "r2"}},
        {{1}, TASK_PAUSED, true, {"r0", "r1", "r2"}},
    };
    for (const Case &c : cases) {
        ui.clear_list();
        add_rows({ITEM_READY, ITEM_READY, ITEM_READY});
        select(c.selected);
        window_task_set_state(task, c.state);
        EXPECT_EQ(main_window_list_delete_key(ui, task), c.taken) << c.state;
        EXPECT_EQ(titles(), c.left) << c.state;
    }
}

TEST_F(WindowCommands, DoubleClickOpensTheFirstSelectedRowsPage) {
    add_rows({ITEM_READY, ITEM_READY, ITEM_READY});
    // Nothing is selected yet, so the double click must open no page.
    main_window_list_double_click(ui);
    EXPECT_TRUE(ui.openedAddresses.empty());
    // Given as 2 before 1 on purpose: the first selected row is the topmost one in the list, not
    // the one selected first, so page1 opens and page2 does not.
    select({2, 1});
    main_window_list_double_click(ui);
    EXPECT_EQ(ui.openedAddresses, (std::vector<std::string>{"page1"}));
}

} // namespace
