// The fixture of the main window's command tests: a fake window with a watch over the list, a task
// that never ran, settings in memory, a scratch folder and the maker's site named in the environment.
#pragma once

#include "app/settings_store.h"
#include "commands/list_watch.h"
#include "commands/window_task.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"
#include "support/item_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Sets an environment variable (null: unsets it) for the life of the object, then restores it.
class EnvSetting {
  public:
    EnvSetting(const char *name, const char *value) : name_(name) {
        std::string old;
        if (platform_getenv(name, old)) old_ = old;
        platform_setenv(name, value);
    }
    ~EnvSetting() { platform_setenv(name_, old_ ? old_->c_str() : nullptr); }
    EnvSetting(const EnvSetting &) = delete;
    EnvSetting &operator=(const EnvSetting &) = delete;

  private:
    const char *name_;
    std::optional<std::string> old_;
};

// Remembers how the folder browser was asked.
class BrowsingUi : public FakeUi {
  public:
    std::string title;
    std::string startedAt;
    bool newFolders = false;
    bool browse_for_folder(const char *boxTitle, std::string &path, bool allowNewFolders) override {
        title = boxTitle;
        startedAt = path;
        newFolders = allowNewFolders;
        return FakeUi::browse_for_folder(boxTitle, path, allowNewFolders);
    }
};

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowCommands : public ::testing::Test {
  protected:
    BrowsingUi ui;
    WindowTask task; // each test starts with a window that never ran a task
    ListWatch watch{ui, task};
    MemorySettingsStore store;
    ScratchDir scratch;
    EnvSetting site{"TAMBERLOW_SITE", "http://maker.example:8808/"};

    void SetUp() override { settings_install_store(&store); }
    void TearDown() override { settings_install_store(nullptr); }

    // Rows named by their statuses' order: "r0", "r1", ... with page addresses "page0", ...
    void add_rows(const std::vector<int> &statuses) {
        int n = 0;
        for (int status : statuses) {
            add_test_row("r" + std::to_string(n), status, "page" + std::to_string(n));
            n++;
        }
    }
    void select(const std::vector<int> &rows) {
        for (int row : rows)
            ui.list_selected_set(row, true);
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const FakeRow &row : ui.rows)
            out.push_back(row.title);
        return out;
    }
    std::vector<int> selected() {
        std::vector<int> out;
        for (int row = 0; row < ui.list_count(); row++)
            if (ui.list_selected(row)) out.push_back(row);
        return out;
    }
};

using Titles = std::vector<std::string>;
using Rows = std::vector<int>;
