#include "app/sqlite_file.h"

#include "platform/fs.h"

int sqlite_file_open(const char *gbkPath, bool create, SqliteFile *out) {
    out->reset();
    char native[4 * PATH_MAX_GBK + 8];
    if (!platform_native_path(gbkPath, native, sizeof native)) return SQLITE_CANTOPEN;
    sqlite3 *raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int code = sqlite3_open_v2(native, &raw, flags, nullptr);
    SqliteFile db(raw);
    if (code != SQLITE_OK) return code;
    sqlite3_extended_result_codes(db.get(), 0);
    sqlite3_busy_timeout(db.get(), 2000);
    *out = std::move(db);
    return SQLITE_OK;
}

int sqlite_file_keep_changes(sqlite3 *db) {
    // WAL: a change is one append to the log, and readers never block the writer. NORMAL syncing
    // keeps every committed change across a crash of the program; only a power cut may lose the
    // last ones, never the file's consistency.
    SqliteStatement journal;
    int code = journal.prepare(db, "PRAGMA journal_mode=WAL");
    if (code != SQLITE_OK) return code;
    if ((code = journal.step()) != SQLITE_ROW) return code;
    if (journal.column_bytes(0) != "wal") return SQLITE_CANTOPEN;
    return sqlite_file_exec(db, "PRAGMA synchronous=NORMAL");
}

int sqlite_file_exec(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int64_t sqlite_file_integer(sqlite3 *db, const char *sql, int *code) {
    SqliteStatement statement;
    *code = statement.prepare(db, sql);
    if (*code != SQLITE_OK) return 0;
    int step = statement.step();
    if (step != SQLITE_ROW) {
        *code = step == SQLITE_DONE ? SQLITE_CORRUPT : step;
        return 0;
    }
    *code = SQLITE_OK;
    return statement.column_int(0);
}

std::string sqlite_file_error(sqlite3 *db) {
    return db ? sqlite3_errmsg(db) : "no database";
}

int SqliteStatement::prepare(sqlite3 *db, const char *sql) {
    sqlite3_stmt *raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement_.reset(raw);
    return code;
}

int SqliteStatement::run() {
    int code = step();
    reset();
    return code;
}

std::string SqliteStatement::column_bytes(int column) {
    const void *data = sqlite3_column_blob(statement_.get(), column);
    int size = sqlite3_column_bytes(statement_.get(), column);
    if (!data || size <= 0) return std::string();
    return std::string(static_cast<const char *>(data), static_cast<size_t>(size));
}
