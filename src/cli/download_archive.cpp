/*
 * Remembers in a SQLite table which items finished without a failed picture, so that a later run
 * can recognise them. open must succeed before has and record are of use; until then both return
 * false. The recorder sits in the chain of task observers: it collects the items with a failed
 * picture, writes the others when they finish, and passes both events on.
 */
#include "cli/download_archive.h"

namespace {

const int ARCHIVE_SCHEMA = 1;
const char *const ARCHIVE_SCHEMA_SQL = "CREATE TABLE saved(key BLOB PRIMARY KEY, title BLOB, at INTEGER)"
                                       " WITHOUT ROWID; PRAGMA user_version=1;";

} // namespace

// An item with a page address is known by that alone, so a changed title or picture list still
// matches. Otherwise the title and all addresses count: title T, main a, no colour, description b
// gives "pictures\nT\n-\na\n-\n-\nb". The "-" lines keep the lists apart. Changing this format
// would stop stored keys from matching.
std::string download_archive_key(const ItemRecord &record) {
    if (!record.pageAddress.empty()) return "page\n" + record.pageAddress;
    std::string key = "pictures\n" + record.title;
    for (const std::vector<std::string> *list :
         {&record.mainImages, &record.colourImages, &record.descImages}) {
        key += "\n-";
        for (const std::string &address : *list)
            key += "\n" + address;
    }
    return key;
}

bool DownloadArchive::open(const char *gbkPath, std::string &error) {
    std::lock_guard lock(mutex_);
    std::string where = std::string("下载记录文件 ") + gbkPath;
    int code = sqlite_file_open(gbkPath, true, &db_);
    if (code != SQLITE_OK) {
        error = where + " 无法打开（" + sqlite3_errstr(code) + "）；请换一个文件，或删除这个文件重新开始。";
        db_.reset();
        return false;
    }
    // Checked before anything is written: a file that is not an archive stays as it was.
    int64_t version = sqlite_file_integer(db_.get(), "PRAGMA user_version", &code);
    if (code == SQLITE_OK && version > ARCHIVE_SCHEMA) {
        error = where + " 由更新版本的程序写入，无法使用；请换一个文件。";
        db_.reset();
        return false;
    }
    // A new database has version 0 and no tables, and only then is the layout created.
    if (code == SQLITE_OK && version == 0) {
        int64_t tables = sqlite_file_integer(db_.get(), "SELECT count(*) FROM sqlite_master", &code);
        if (code == SQLITE_OK && tables > 0) code = SQLITE_NOTADB; // another program's database
        if (code == SQLITE_OK) code = sqlite_file_exec(db_.get(), ARCHIVE_SCHEMA_SQL);
    }
    // Only a file known to be an archive is switched to WAL: another program's database of the same
    // version keeps its header and gets no -wal or -shm file beside it.
    if (code == SQLITE_OK && !sqlite_file_schema_is(db_.get(), ARCHIVE_SCHEMA_SQL, &code) &&
        code == SQLITE_OK)
        code = SQLITE_NOTADB;
    // From here each step runs only if those before it succeeded, so code keeps the first failure
    // for the message.
    if (code == SQLITE_OK) code = sqlite_file_keep_changes(db_.get());
    if (code == SQLITE_OK) code = find_.prepare(db_.get(), "SELECT 1 FROM saved WHERE key = ?");
    if (code == SQLITE_OK)
        code = insert_.prepare(db_.get(),
                               "INSERT OR IGNORE INTO saved(key, title, at) VALUES(?, ?, strftime('%s'))");
    if (code != SQLITE_OK) {
        // A layout found foreign leaves no error on the connection: name the code instead.
        std::string detail =
            sqlite3_errcode(db_.get()) == SQLITE_OK ? sqlite3_errstr(code) : sqlite_file_error(db_.get());
        error = where + " 不是下载记录或已损坏（" + detail + "）；请换一个文件。";
        db_.reset();
        return false;
    }
    return true;
}

bool DownloadArchive::has(const ItemRecord &record) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    find_.bind_bytes(1, download_archive_key(record));
    bool found = find_.step() == SQLITE_ROW;
    // SQLite refuses new bindings on a statement that was stepped and not reset.
    find_.reset();
    return found;
}

bool DownloadArchive::record(const ItemRecord &record) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    insert_.bind_bytes(1, download_archive_key(record));
    insert_.bind_bytes(2, record.title);
    // A key already stored also counts as success: the insert is ignored, and the first title and
    // time stay.
    return insert_.run() == SQLITE_DONE;
}

void ArchiveRecorder::picture_failed(const PictureEvent &picture) {
    {
        // The inner block releases the lock before next_ is called.
        std::lock_guard lock(mutex_);
        refused_.insert(picture.item.id);
    }
    next_.picture_failed(picture);
}

void ArchiveRecorder::item_finished(const ItemEvent &item) {
    bool whole;
    {
        std::lock_guard lock(mutex_);
        whole = refused_.count(item.id) == 0;
    }
    int row = item_list_row_of(item.id);
    ItemShared record = row >= 0 ? item_list_record_at(row) : nullptr;
    // Written before the event is passed on. An item no longer in the list has no record, so it is
    // neither stored nor counted as unrecorded.
    if (whole && record && !archive_.record(*record)) unrecorded_.fetch_add(1);
    next_.item_finished(item);
}
