#include "items/list_store.h"

#include "app/sqlite_file.h"
#include "items/item_list.h"
#include "net/web_address.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "text/text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The file's layout, version 3. Texts are GBK bytes kept as blobs. Rows keep their order by id, which
// only grows; a record's picture and video lists are rows of their own, in order, so no list is ever
// packed into one text that would have to be parsed back. A finished row keeps how many of its
// pictures failed in its last run (failed), so 完成（2 张失败） and 重新下载失败的宝贝 outlive a restart.
//
// Versions 1 (no video lists) and 2 had the same tables without failed. They are upgraded in place
// once their rows were read whole: the column is added (SQLite then keeps the table's text exactly as
// SCHEMA_SQL spells it) and the number raised, in one transaction. An older program refuses the
// newer number and sets the file aside whole instead of dropping what it cannot keep.
#define ITEMS_COLUMNS                                                                                        \
    "id INTEGER PRIMARY KEY, status INTEGER NOT NULL, title BLOB NOT NULL, page BLOB NOT NULL"
#define FAILED_COLUMN "failed INTEGER NOT NULL DEFAULT 0"
#define PICTURES_TABLE                                                                                       \
    "CREATE TABLE pictures(item INTEGER NOT NULL, kind INTEGER NOT NULL, pos INTEGER NOT NULL,"              \
    " address BLOB NOT NULL, name BLOB, PRIMARY KEY(item, kind, pos)) WITHOUT ROWID;"

const char *const SCHEMA_SQL =
    "CREATE TABLE items(" ITEMS_COLUMNS ", " FAILED_COLUMN ");" PICTURES_TABLE "PRAGMA user_version=3;";
const char *const OLDER_SCHEMA_SQL = "CREATE TABLE items(" ITEMS_COLUMNS ");" PICTURES_TABLE;
const char *const UPGRADE_SQL = "ALTER TABLE items ADD COLUMN " FAILED_COLUMN "; PRAGMA user_version=3;";
static_assert(LIST_STORE_SCHEMA == 3, "SCHEMA_SQL and UPGRADE_SQL write the number");

// The oldest layout version still read (and upgraded in place).
constexpr int64_t OLDEST_SCHEMA = 1;

enum PictureList : int {
    LIST_MAIN = 0,
    LIST_COLOUR = 1,
    LIST_DESC = 2,
    LIST_MAIN_VIDEO = 3,
    LIST_DESC_VIDEO = 4
};

// After a failed write, how long the store waits before it tries to write the whole list again.
constexpr long long RETRY_AFTER_MS = 1000;

struct Restored {
    std::vector<std::pair<ItemRecord, int64_t>> records; // with their ids in the file
    std::vector<int> statuses;
    std::vector<int> failed; // the failed pictures of each row
};

class ListStore final : public ItemListObserver {
  public:
    std::string path;
    SqliteFile db;

    // Prepares the statements of the changes. false when the file refuses them.
    bool prepare();

    void added(const ItemRow &row, const std::vector<ItemRow> &rows) override;
    void deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) override;
    void statuses_set(const std::vector<ItemId> &ids, int status, const std::vector<ItemRow> &rows) override;
    void cleared() override;
    void settled() override;

    std::unordered_map<ItemId, int64_t> fileIds;
    std::mutex noticeMutex;
    std::function<void(const std::string &)> notice;

  private:
    template <class Writes> void change(const std::vector<ItemRow> &rows, Writes writes);
    // write(id, file id) for each id that has a row in the file; false as soon as one write fails.
    template <class Write> bool each_file_id(const std::vector<ItemId> &ids, Write write);
    bool write_item(const ItemRow &row);
    bool rewrite(const std::vector<ItemRow> &rows);
    void failed();

    SqliteStatement insertItem_, insertPicture_, deleteItem_, deletePictures_, setStatus_;
    bool failing_ = false;
    long long lastTryMs_ = 0;
    std::atomic<bool> noticeDue_{false};
    std::string noticeText_; // under noticeMutex
};

bool ListStore::prepare() {
    return insertItem_.prepare(
               db.get(), "INSERT INTO items(status, title, page, failed) VALUES(?, ?, ?, ?)") == SQLITE_OK &&
           insertPicture_.prepare(db.get(), "INSERT INTO pictures(item, kind, pos, address, name)"
                                            " VALUES(?, ?, ?, ?, ?)") == SQLITE_OK &&
           deleteItem_.prepare(db.get(), "DELETE FROM items WHERE id = ?") == SQLITE_OK &&
           deletePictures_.prepare(db.get(), "DELETE FROM pictures WHERE item = ?") == SQLITE_OK &&
           setStatus_.prepare(db.get(), "UPDATE items SET status = ?, failed = ? WHERE id = ?") == SQLITE_OK;
}

// One transaction around writes(); a failure rolls it back and leaves the change in memory only. After
// a failure the file no longer matches the list: rows (the whole list) are written again instead,
// once a moment has passed since the last try.
template <class Writes> void ListStore::change(const std::vector<ItemRow> &rows, Writes writes) {
    if (failing_) {
        if (platform_monotonic_ms() - lastTryMs_ >= RETRY_AFTER_MS) rewrite(rows);
        return;
    }
    if (sqlite_file_exec(db.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return failed();
    if (writes() && sqlite_file_exec(db.get(), "COMMIT") == SQLITE_OK) return;
    sqlite_file_exec(db.get(), "ROLLBACK");
    failed();
}

template <class Write> bool ListStore::each_file_id(const std::vector<ItemId> &ids, Write write) {
    for (ItemId id : ids) {
        auto it = fileIds.find(id);
        if (it != fileIds.end() && !write(id, it->second)) return false;
    }
    return true;
}

bool ListStore::write_item(const ItemRow &row) {
    const ItemRecord &record = *row.record;
    insertItem_.bind_int(1, row.status);
    insertItem_.bind_bytes(2, record.title);
    insertItem_.bind_bytes(3, record.pageAddress);
    insertItem_.bind_int(4, row.failedPictures);
    if (insertItem_.run() != SQLITE_DONE) return false;
    int64_t fileId = sqlite3_last_insert_rowid(db.get());
    auto write_list = [&](PictureList kind, const std::vector<std::string> &addresses,
                          const std::vector<std::string> *names) {
        for (size_t i = 0; i < addresses.size(); i++) {
            insertPicture_.bind_int(1, fileId);
            insertPicture_.bind_int(2, kind);
            insertPicture_.bind_int(3, static_cast<int64_t>(i));
            insertPicture_.bind_bytes(4, addresses[i]);
            if (names && i < names->size()) insertPicture_.bind_bytes(5, (*names)[i]);
            if (insertPicture_.run() != SQLITE_DONE) return false;
        }
        return true;
    };
    if (!write_list(LIST_MAIN, record.mainImages, nullptr) ||
        !write_list(LIST_COLOUR, record.colourImages, &record.colourNames) ||
        !write_list(LIST_DESC, record.descImages, nullptr) ||
        !write_list(LIST_MAIN_VIDEO, record.mainVideos, nullptr) ||
        !write_list(LIST_DESC_VIDEO, record.descVideos, nullptr))
        return false;
    fileIds[row.id] = fileId;
    return true;
}

// The whole list written again, in place of what the file holds: after a failed write the file no
// longer matches the list, so a single change cannot be written on its own.
bool ListStore::rewrite(const std::vector<ItemRow> &rows) {
    lastTryMs_ = platform_monotonic_ms();
    if (sqlite_file_exec(db.get(), "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    fileIds.clear();
    bool written = sqlite_file_exec(db.get(), "DELETE FROM pictures; DELETE FROM items") == SQLITE_OK;
    for (size_t i = 0; written && i < rows.size(); i++)
        written = write_item(rows[i]);
    if (written && sqlite_file_exec(db.get(), "COMMIT") == SQLITE_OK) {
        failing_ = false;
        return true;
    }
    sqlite_file_exec(db.get(), "ROLLBACK");
    return false;
}

void ListStore::failed() {
    if (failing_) return;
    failing_ = true;
    lastTryMs_ = platform_monotonic_ms();
    std::lock_guard lock(noticeMutex);
    char text[1024];
    snprintf(text, sizeof text,
             "宝贝列表的改动无法保存到 %s（%s）。\n改动保留在内存中，磁盘有空间后会再次保存；"
             "请在关闭程序前腾出磁盘空间，否则这些改动会丢失。",
             path.c_str(), sqlite_file_error(db.get()).c_str());
    noticeText_ = text;
    noticeDue_ = true;
}

void ListStore::added(const ItemRow &row, const std::vector<ItemRow> &rows) {
    change(rows, [&] { return write_item(row); });
}

void ListStore::deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) {
    change(rows, [&] {
        bool written = each_file_id(ids, [this](ItemId, int64_t fileId) {
            deletePictures_.bind_int(1, fileId);
            if (deletePictures_.run() != SQLITE_DONE) return false;
            deleteItem_.bind_int(1, fileId);
            return deleteItem_.run() == SQLITE_DONE;
        });
        if (written)
            for (ItemId id : ids)
                fileIds.erase(id);
        return written;
    });
}

void ListStore::statuses_set(const std::vector<ItemId> &ids, int status, const std::vector<ItemRow> &rows) {
    change(rows, [&] {
        return each_file_id(ids, [&](ItemId id, int64_t fileId) {
            // Only a finished row has failed pictures: the others are not looked up.
            int place = status == ITEM_DONE ? item_rows_place(rows, id) : -1;
            setStatus_.bind_int(1, status);
            setStatus_.bind_int(2, place >= 0 ? rows[static_cast<size_t>(place)].failedPictures : 0);
            setStatus_.bind_int(3, fileId);
            return setStatus_.run() == SQLITE_DONE;
        });
    });
}

void ListStore::cleared() {
    // An empty list is a whole list: it is written at once, even after a failure.
    if (!rewrite({}) && !failing_) failed();
}

void ListStore::settled() {
    if (!noticeDue_.exchange(false)) return;
    std::function<void(const std::string &)> tell;
    std::string text;
    {
        std::lock_guard lock(noticeMutex);
        tell = notice;
        text = noticeText_;
    }
    if (tell) tell(text);
}

ListStore *&open_store() {
    static ListStore *store = nullptr;
    return store;
}

std::function<void(const std::string &)> &notice_function() {
    static std::function<void(const std::string &)> notice;
    return notice;
}

// Why a file cannot be used, for the user; "" when it can.
struct Reading {
    int code = SQLITE_OK;
    std::string why;
};

Reading refuse(int code, std::string why) {
    return Reading{code == SQLITE_OK ? SQLITE_ERROR : code, std::move(why)};
}

// A read that failed: a file that is not a database, or a damaged one, is named so.
Reading unreadable(sqlite3 *db, int code) {
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return refuse(code, "不是宝贝列表文件或已损坏");
    return refuse(code, "无法读取：" + sqlite_file_error(db));
}

// Makes the layout in a new file, or checks that a file holds a list this program can read; the
// file's layout version in version.
Reading check_layout(sqlite3 *db, int64_t &version) {
    int code;
    version = sqlite_file_integer(db, "PRAGMA user_version", &code);
    if (code != SQLITE_OK) return unreadable(db, code);
    if (version > LIST_STORE_SCHEMA) return refuse(SQLITE_ERROR, "由更新版本的程序写入");
    if (version < 0) return refuse(SQLITE_ERROR, "不是本程序的宝贝列表");
    if (version == 0) {
        int64_t tables = sqlite_file_integer(db, "SELECT count(*) FROM sqlite_master", &code);
        if (code != SQLITE_OK) return unreadable(db, code);
        if (tables > 0) return refuse(SQLITE_ERROR, "不是本程序的宝贝列表");
        code = sqlite_file_exec(db, "BEGIN IMMEDIATE");
        if (code == SQLITE_OK) code = sqlite_file_exec(db, SCHEMA_SQL);
        if (code == SQLITE_OK) code = sqlite_file_exec(db, "COMMIT");
        if (code != SQLITE_OK) {
            sqlite_file_exec(db, "ROLLBACK");
            return refuse(code, "无法写入：" + sqlite_file_error(db));
        }
        version = LIST_STORE_SCHEMA;
    }
    int ours = sqlite_file_schema_is(db, version < LIST_STORE_SCHEMA ? OLDER_SCHEMA_SQL : SCHEMA_SQL, &code);
    if (code != SQLITE_OK) return unreadable(db, code);
    if (!ours) return refuse(SQLITE_ERROR, "不是本程序的宝贝列表");
    // No separate integrity check: reading the rows walks every page of both tables, and a damaged
    // one fails the read.
    return {};
}

// A file of an older layout is upgraded only once its rows were read whole, so a damaged one is set
// aside exactly as it was found; the column and the number come in one transaction, so no file is
// ever left with the one and without the other.
Reading upgrade_layout(sqlite3 *db, int64_t version) {
    if (version < OLDEST_SCHEMA || version >= LIST_STORE_SCHEMA) return {};
    int code = sqlite_file_exec(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK) code = sqlite_file_exec(db, UPGRADE_SQL);
    if (code == SQLITE_OK) code = sqlite_file_exec(db, "COMMIT");
    if (code == SQLITE_OK) return {};
    Reading failure = refuse(code, "无法写入：" + sqlite_file_error(db));
    sqlite_file_exec(db, "ROLLBACK");
    return failure;
}

int restored_status(int64_t stored) {
    // A row under way when the program ended is fetched again by the next task.
    if (stored == ITEM_SKIPPED || stored == ITEM_DONE) return static_cast<int>(stored);
    return ITEM_READY;
}

// The failed pictures a row comes back with: a finished row's count as kept, but never below 0 nor above
// the files the item has (a file changed behind the program's back); 0 for any other row.
int restored_failed(int status, int64_t stored, const ItemRecord &record) {
    if (status != ITEM_DONE || stored <= 0) return 0;
    size_t files = record.mainImages.size() + record.colourImages.size() + record.descImages.size() +
                   record.mainVideos.size() + record.descVideos.size();
    int64_t most = static_cast<int64_t>(std::min<size_t>(files, INT_MAX));
    return static_cast<int>(std::min(stored, most));
}

// Reads every row into out, in order; a file of an older layout (version) has no failed pictures.
Reading read_rows(sqlite3 *db, int64_t version, Restored &out) {
    SqliteStatement items, pictures;
    const char *itemsSql = version < LIST_STORE_SCHEMA
                               ? "SELECT id, status, title, page, 0 FROM items ORDER BY id"
                               : "SELECT id, status, title, page, failed FROM items ORDER BY id";
    std::vector<int64_t> failed;
    if (items.prepare(db, itemsSql) != SQLITE_OK ||
        pictures.prepare(db, "SELECT item, kind, address, name FROM pictures ORDER BY item, kind, pos") !=
            SQLITE_OK)
        return unreadable(db, sqlite3_errcode(db));
    int code;
    while ((code = items.step()) == SQLITE_ROW) {
        ItemRecord record;
        record.title = item_record_cut_text(items.column_bytes(2).c_str(), ITEM_TITLE_SIZE);
        record.pageAddress = item_record_cut_text(items.column_bytes(3).c_str(), ITEM_ADDRESS_SIZE);
        out.records.emplace_back(std::move(record), items.column_int(0));
        out.statuses.push_back(restored_status(items.column_int(1)));
        failed.push_back(items.column_int(4));
    }
    if (code != SQLITE_DONE) return refuse(code, "文件已损坏");
    // Both come in the order of the rows' ids: the owner of each picture is found by walking on.
    size_t owner = 0;
    while ((code = pictures.step()) == SQLITE_ROW) {
        int64_t item = pictures.column_int(0);
        while (owner < out.records.size() && out.records[owner].second < item)
            owner++;
        if (owner == out.records.size() || out.records[owner].second != item) continue; // no such row
        ItemRecord &record = out.records[owner].first;
        switch (pictures.column_int(1)) {
        case LIST_MAIN:
            record.mainImages.push_back(pictures.column_bytes(2));
            break;
        case LIST_COLOUR:
            record.colourImages.push_back(pictures.column_bytes(2));
            record.colourNames.push_back(pictures.column_bytes(3));
            break;
        case LIST_DESC:
            record.descImages.push_back(pictures.column_bytes(2));
            break;
        case LIST_MAIN_VIDEO:
            record.mainVideos.push_back(pictures.column_bytes(2));
            break;
        case LIST_DESC_VIDEO:
            record.descVideos.push_back(pictures.column_bytes(2));
            break;
        default:
            break;
        }
    }
    if (code != SQLITE_DONE) return refuse(code, "文件已损坏");
    for (size_t i = 0; i < out.records.size(); i++)
        out.failed.push_back(restored_failed(out.statuses[i], failed[i], out.records[i].first));
    return {};
}

// Opens the file and reads it. On failure the connection is closed again.
Reading open_and_read(ListStore &store, Restored &out) {
    int code = sqlite_file_open(store.path.c_str(), true, &store.db);
    if (code != SQLITE_OK) {
        Reading failure = refuse(code, code == SQLITE_NOTADB || code == SQLITE_CORRUPT
                                           ? "不是宝贝列表文件或已损坏"
                                           : "无法打开：" + std::string(sqlite3_errstr(code)));
        store.db.reset();
        return failure;
    }
    int64_t version = 0;
    Reading reading = check_layout(store.db.get(), version);
    if (reading.code == SQLITE_OK) reading = read_rows(store.db.get(), version, out);
    if (reading.code == SQLITE_OK) reading = upgrade_layout(store.db.get(), version);
    if (reading.code == SQLITE_OK && (code = sqlite_file_keep_changes(store.db.get())) != SQLITE_OK)
        reading = refuse(code, "无法写入：" + sqlite_file_error(store.db.get()));
    if (reading.code == SQLITE_OK && !store.prepare())
        reading = refuse(sqlite3_errcode(store.db.get()), "无法写入：" + sqlite_file_error(store.db.get()));
    if (reading.code != SQLITE_OK) store.db.reset();
    return reading;
}

// A free name beside path for an unusable file, with the date: items.sqlite3.2026-12-17-150102.bad
std::string aside_name(const std::string &path) {
    struct tm now {};
    char date[80] = "unknown-date";
    if (platform_local_time(&now))
        snprintf(date, sizeof date, "%04d-%02d-%02d-%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                 now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    std::string name = path + "." + date + ".bad";
    for (int n = 2; platform_exists(name.c_str()) || platform_exists((name + "-wal").c_str()); n++)
        name = path + "." + date + "-" + std::to_string(n) + ".bad";
    return name;
}

// Renames the file and its write-ahead log aside; the log must go with it, or a new file of the old
// name would take the old log's pages in. false when it could not be moved.
bool set_aside(const std::string &path, const std::string &aside) {
    if (!platform_rename(path.c_str(), aside.c_str())) return false;
    std::string wal = path + "-wal";
    if (platform_exists(wal.c_str()) && !platform_rename(wal.c_str(), (aside + "-wal").c_str())) {
        // Put the file back as it was: without its log it would read as an older list.
        (void)platform_rename(aside.c_str(), path.c_str());
        return false;
    }
    std::string shm = path + "-shm";
    if (platform_exists(shm.c_str())) platform_remove(shm.c_str());
    return true;
}

bool has_line_break(const std::string &text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool any_line_break(const std::vector<std::string> &texts) {
    for (const std::string &text : texts)
        if (has_line_break(text)) return true;
    return false;
}

// The checks a pasted block passes before it becomes an item, for a row read back from the file: a
// file copied from elsewhere or planted must not bring in what no paste could. Null when the row may
// come back (its page address then in its normal form), else why not.
const char *restore_refusal(ItemRecord &record) {
    // A block's fields are single lines, and an item without a title or main picture is no block.
    if (record.title.empty() || record.mainImages.empty() || has_line_break(record.title) ||
        any_line_break(record.mainImages) || any_line_break(record.colourImages) ||
        any_line_break(record.descImages) || any_line_break(record.colourNames) ||
        any_line_break(record.mainVideos) || any_line_break(record.descVideos))
        return "数据格式有误";
    if (!record.pageAddress.empty()) {
        std::string normal;
        if (!web_address_normalise(record.pageAddress.c_str(), normal)) return "宝贝地址不是有效的网址";
        record.pageAddress = item_record_cut_text(normal.c_str(), ITEM_ADDRESS_SIZE);
    }
    if (item_list_has_title(record.title) || item_list_has_folder_of(record.title)) return "宝贝名称已存在";
    return nullptr;
}

// Appends the rows that pass the checks; the others are left out and named in one message (GBK), "" when
// every row came back.
std::string restore_rows(ListStore &store, Restored &restored) {
    std::string leftOut;
    int count = 0;
    for (size_t i = 0; i < restored.records.size(); i++) {
        ItemRecord &record = restored.records[i].first;
        if (const char *why = restore_refusal(record)) {
            count++;
            leftOut += "第 " + std::to_string(i + 1) + " 行（" + text_escape_controls(record.title) + "）：" +
                       why + "\n";
            continue;
        }
        ItemId id = item_list_append(std::move(record), restored.statuses[i], restored.failed[i]);
        store.fileIds[id] = restored.records[i].second;
    }
    if (count == 0) return "";
    return "宝贝列表文件中有 " + std::to_string(count) + " 行数据没有通过检查，没有恢复到列表中：\n" +
           leftOut;
}

ListStoreOpened in_memory(const std::string &path, const std::string &why) {
    char text[1024];
    snprintf(text, sizeof text,
             "宝贝列表无法保存到 %s（%s）。\n本次的宝贝列表只保留在内存中，关闭程序后不会保留。"
             "请检查该文件夹是否可写、磁盘是否有空间，然后重新启动程序。",
             path.c_str(), why.c_str());
    return ListStoreOpened{LIST_STORE_MEMORY, 0, text, ""};
}

} // namespace

ListStoreOpened list_store_open(const char *gbkPath) {
    list_store_close();
    auto store = std::make_unique<ListStore>();
    store->path = gbkPath;
    bool existed = platform_exists(gbkPath);
    Restored restored;
    Reading reading = open_and_read(*store, restored);
    ListStoreOpened opened{existed ? LIST_STORE_RESTORED : LIST_STORE_NEW, 0, "", ""};
    if (reading.code != SQLITE_OK) {
        if (!existed) return in_memory(store->path, reading.why);
        std::string aside = aside_name(store->path);
        if (!set_aside(store->path, aside)) return in_memory(store->path, reading.why + "，也无法改名");
        restored = Restored{};
        Reading fresh = open_and_read(*store, restored);
        if (fresh.code != SQLITE_OK) return in_memory(store->path, fresh.why);
        char text[1024];
        snprintf(text, sizeof text, "宝贝列表文件无法使用（%s），已改名保存为：\n%s\n新的宝贝列表从空开始。",
                 reading.why.c_str(), aside.c_str());
        opened = ListStoreOpened{LIST_STORE_SET_ASIDE, 0, text, aside};
    }
    // The list names what the user collects: no one else on the computer reads it.
    size_t cut = store->path.rfind(PATH_SEPARATOR);
    if (cut != std::string::npos && cut > 0) (void)platform_keep_private(store->path.substr(0, cut).c_str());
    (void)platform_keep_private(store->path.c_str());
    std::string leftOut = restore_rows(*store, restored);
    if (!leftOut.empty()) opened.message += (opened.message.empty() ? "" : "\n\n") + leftOut;
    opened.rows = item_list_count();
    store->notice = notice_function();
    open_store() = store.release();
    item_list_observe(open_store());
    return opened;
}

void list_store_close() {
    ListStore *store = open_store();
    if (!store) return;
    item_list_unobserve(store);
    open_store() = nullptr;
    delete store;
}

void list_store_on_notice(std::function<void(const std::string &)> notice) {
    notice_function() = notice;
    if (ListStore *store = open_store()) {
        std::lock_guard lock(store->noticeMutex);
        store->notice = std::move(notice);
    }
}

bool list_store_limit_pages(int pages) {
    ListStore *store = open_store();
    if (!store || !store->db) return false;
    std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    return sqlite_file_exec(store->db.get(), sql.c_str()) == SQLITE_OK;
}
