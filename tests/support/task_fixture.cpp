/*
 * Runs a window task against a fake interface and collects what it did, for tests to compare.
 * SetUp connects the recorder and the settings store and sets the window's choices; a test then
 * adds items, starts the task and waits by polling or by wait_idle. The recorder turns each
 * callback except progress into a line of text under its own mutex, while the fixture's readers
 * copy the window's state under the interface's mutex. The free functions at the end read folders
 * and files into strings so that whole download trees can be compared by name and content.
 */
#include "support/task_fixture.h"

#include "commands/task_commands.h"
#include "items/item_list.h"
#include "support/item_rows.h"
#include "ui/control_ids.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// "HH:MM:SS " at pos.
bool starts_with_time(const std::string &text, size_t pos) {
    // The length test comes first and keeps the indexes in range. Only the separators are checked,
    // not the digits.
    return pos + 9 <= text.size() && text[pos + 2] == ':' && text[pos + 5] == ':' && text[pos + 8] == ' ';
}

// Asks every 5 ms, for at most 10 s; true once the condition held.
template <class Condition> bool poll_until(Condition condition) {
    // 10000 / 5 gives at most 2000 tries. The condition is called with no lock held, so it must
    // take the locks it needs itself.
    for (int waited = 0; waited < 10000; waited += 5) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

// Takes the mutex itself, so callers must not hold it: std::mutex cannot be locked twice by one
// thread.
void EventRecorder::add(const std::string &line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> EventRecorder::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

TaskEnd EventRecorder::end() {
    std::lock_guard lock(mutex_);
    return end_;
}

std::vector<unsigned long long> EventRecorder::progress() {
    std::lock_guard lock(mutex_);
    return progress_;
}

namespace {

// Positions count from 0 in the events and from 1 in the text: position 0 of 2 gives "1/2".
std::string place(int position, int count) {
    return std::to_string(position + 1) + "/" + std::to_string(count);
}

// The kind is used directly as an index, so the names must stay in the order of PictureKind's
// values. Kind 1, index 1 of 3, in item 0 of 2 gives "colour 2/3 of item 1/2".
std::string picture_text(const PictureEvent &p) {
    const char *kinds[] = {"main", "colour", "desc", "main video", "desc video"};
    return std::string(kinds[p.kind]) + " " + place(p.index, p.count) + " of item " +
           place(p.item.position, p.item.count);
}

} // namespace

void EventRecorder::task_started(int count) {
    add("task_started " + std::to_string(count));
}
void EventRecorder::item_started(const ItemEvent &item) {
    add("item_started " + place(item.position, item.count));
}
void EventRecorder::picture_started(const PictureEvent &picture) {
    add("picture_started " + picture_text(picture));
}
void EventRecorder::picture_saved(const PictureEvent &picture) {
    add("picture_saved " + picture_text(picture) + " " + std::to_string(picture.bytes) + " bytes");
}
void EventRecorder::picture_failed(const PictureEvent &picture) {
    add("picture_failed " + picture_text(picture) + " error " + std::to_string(picture.errorType));
}
void EventRecorder::picture_progress(const PictureEvent &, unsigned long long received) {
    std::lock_guard lock(mutex_);
    progress_.push_back(received);
}
void EventRecorder::address_saving(const ItemEvent &item) {
    add("address_saving " + place(item.position, item.count));
}
void EventRecorder::item_finished(const ItemEvent &item) {
    add("item_finished " + place(item.position, item.count));
}
void EventRecorder::task_failed(TaskFailure failure, PictureKind kind) {
    add("task_failed " + std::to_string(failure) + " " + std::to_string(kind));
}
void EventRecorder::task_ended(const TaskEnd &end) {
    {
        // The figures are stored before the line is added, so a test that sees the "task_ended"
        // line can already read them with end(). The inner scope releases the mutex that add()
        // takes again.
        std::lock_guard lock(mutex_);
        end_ = end;
    }
    // Indexed by the end reason; the order must match that enum's values.
    const char *reasons[] = {"finished", "stopped", "closed", "failed"};
    add(std::string("task_ended ") + reasons[end.reason]);
}

void TaskFixture::SetUp() {
    task.listener_set(&events);
    // The installed store is a member of this fixture, so TearDown has to uninstall it before the
    // fixture is destroyed.
    settings_install_store(&settings);
    ui.check_set(ID_CHECK_MAIN, 1);
    ui.check_set(ID_CHECK_COLOUR, 1);
    ui.check_set(ID_CHECK_DESC, 1);
    ui.check_set(ID_CHECK_VIDEO, 1);
    ui.check_set(ID_CHECK_ADDRESS_FILE, 0);
    ui.check_set(ID_CHECK_FILTER, 0);
    ui.text_set(ID_MIN_WIDTH, "200");
    ui.text_set(ID_MIN_HEIGHT, "200");
    ui.text_set(ID_PAUSE, "暂停");
    ui.text_set(ID_DOWNLOAD_FOLDER, downloads.path().c_str());
}

void TaskFixture::TearDown() {
    // A test that failed half-way must not leave a worker behind that outlives the interface.
    if (!task.wait_idle(0)) {
        task_stop(ui, task);
        // EXPECT rather than ASSERT: an ASSERT would return here and leave the settings store
        // installed.
        EXPECT_TRUE(task.wait_idle(60000)) << "the worker did not end";
    }
    settings_install_store(nullptr);
}

void TaskFixture::add_item(const TestItem &item) {
    ItemRecord record;
    // Title and page address are cut to the program's field sizes, so an overlong test text is
    // shortened in the row. The picture and video lists go in as given.
    record.title = item_record_cut_text(item.title.c_str(), ITEM_TITLE_SIZE);
    record.pageAddress = item_record_cut_text(item.page.c_str(), ITEM_ADDRESS_SIZE);
    record.mainImages = item.main;
    record.colourImages = item.colour;
    record.colourNames = item.colourNames;
    record.descImages = item.desc;
    record.mainVideos = item.mainVideos;
    record.descVideos = item.descVideos;
    add_test_item(std::move(record), item.status);
}

void TaskFixture::run_task() {
    // A failed ASSERT leaves only this helper, not the test that called it; a test that cannot go
    // on has to check HasFatalFailure().
    ASSERT_TRUE(task_start(ui, task)) << "the task did not start";
    ASSERT_TRUE(task.wait_idle(60000)) << "the task did not end";
}

void TaskFixture::start_and_wait_running() {
    task_start(ui, task);
    bool shown = poll_until([this] {
        // Locked anew for each try and released during the sleep, so the worker can get at the
        // interface in between.
        std::lock_guard lock(ui.mutex);
        return ui.visible[ID_PAUSE];
    });
    if (!shown) ADD_FAILURE() << "the pause button was never shown";
}

bool TaskFixture::wait_until_held() {
    // current() may still be null while the task is getting under way, hence the test before the
    // gate is asked.
    return poll_until([this] { return task.current() != nullptr && task.current()->gate_holding(); });
}

// Splits the pane at CR LF, but only where a time stamp or the end of the text follows. "12:00:01
// a", CR LF, "12:00:02 failed", CR LF, "reason", CR LF gives two lines: "a", and "failed" with
// "reason" after its inner CR LF.
std::vector<std::string> TaskFixture::log_lines() {
    std::lock_guard lock(ui.mutex);
    std::vector<std::string> lines;
    const std::string &pane = ui.texts[ID_LOG];
    size_t start = 0;
    while (start < pane.size()) {
        size_t end = pane.find("\r\n", start);
        // A failure line holds a CR LF of its own before the error text: a line begins with a time.
        while (end != std::string::npos && end + 2 < pane.size() && !starts_with_time(pane, end + 2))
            end = pane.find("\r\n", end + 2);
        // The last line may lack its CR LF; start then moves past the end and the loop stops.
        if (end == std::string::npos) end = pane.size();
        std::string line = pane.substr(start, end - start);
        // Nine characters are the stamp and its space. A line no longer than that is kept whole.
        lines.push_back(line.size() > 9 ? line.substr(9) : line); // "HH:MM:SS "
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> TaskFixture::statuses() {
    std::lock_guard lock(ui.mutex);
    std::vector<std::string> cells;
    for (const UiRow &row : ui.rows)
        cells.push_back(row.status);
    return cells;
}

std::vector<std::string> TaskFixture::message_texts() {
    std::lock_guard lock(ui.mutex);
    std::vector<std::string> texts;
    for (const FakeMessage &message : ui.messages)
        texts.push_back(message.text);
    return texts;
}

// The folder must exist, as the iterator throws otherwise. The map sorts the paths, so the result
// does not depend on the order in which the file system lists them.
std::map<std::string, std::string> file_tree(const std::string &folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        std::string relative = fs::relative(entry.path(), folder).string();
        if (entry.is_directory()) {
            // Folders are entries too, marked by the trailing "/", so an empty folder also counts
            // in a comparison.
            tree[relative + "/"] = "";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tree[relative] = bytes.str();
    }
    return tree;
}

void expect_tree(const std::string &folder, const std::map<std::string, std::string> &expected) {
    std::map<std::string, std::string> found = file_tree(folder);
    std::vector<std::string> foundNames, expectedNames;
    for (const auto &entry : found)
        foundNames.push_back(entry.first);
    for (const auto &entry : expected)
        expectedNames.push_back(entry.first);
    // Both lists come out of sorted maps, so they differ only when a name is missing or extra, and
    // the failure message shows which.
    EXPECT_EQ(foundNames, expectedNames);
    for (const auto &entry : expected) {
        auto it = found.find(entry.first);
        // A missing file has already been reported by the comparison of names.
        if (it == found.end()) continue;
        EXPECT_TRUE(it->second == entry.second)
            << entry.first << ": " << it->second.size() << " bytes, expected " << entry.second.size();
    }
}

// Read in binary, so line ends stay as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string fixture_bytes(const std::string &relative) {
    std::ifstream in(fixture_path(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
