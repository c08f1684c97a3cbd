/*
 * Opens SQLite files with fixed connection settings, checks their schema and runs small statements
 * on them. Results travel as SQLite codes, and handles belong to owning wrappers, so early returns
 * need no cleanup. The schema check builds a model database in memory from the expected SQL and
 * compares both schemas as text.
 */
#include "app/sqlite_file.h"

#include "platform/fs.h"

int sqlite_file_open(const char *gbkPath, bool create, SqliteFile *out) {
    out->reset();
    char native[4 * PATH_MAX_GBK + 8];
    if (!platform_native_path(gbkPath, native, sizeof native)) return SQLITE_CANTOPEN;
    sqlite3 *raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int code = sqlite3_open_v2(native, &raw, flags, nullptr);
    // Owned before the code is looked at, because sqlite3_open_v2 usually hands out a handle even
    // when it fails, and that must be closed too.
    SqliteFile db(raw);
    if (code != SQLITE_OK) return code;
    // With extended codes off, callers can compare results with plain codes such as SQLITE_BUSY.
    sqlite3_extended_result_codes(db.get(), 0);
    // Defensive mode refuses SQL that could deliberately corrupt the file, and an untrusted schema
    // may not call functions unless they are marked harmless.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A lock held by another connection is waited for up to two seconds before SQLITE_BUSY comes
    // back.
    sqlite3_busy_timeout(db.get(), 2000);
    *out = std::move(db);
    return SQLITE_OK;
}

namespace {

// Every entry of the schema, in a fixed order, as one text.
int schema_text(sqlite3 *db, std::string &out) {
    SqliteStatement entries;
    int code = entries.prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    if (code != SQLITE_OK) return code;
    while ((code = entries.step()) == SQLITE_ROW) {
        // The zero after each column and the line break after each row keep neighbouring fields
        // apart: "ab", "c" differs from "a", "bc".
        for (int column = 0; column < 4; column++)
            out += entries.column_bytes(column) + '\0';
        out += '\n';
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

} // namespace

// A result of 0 has two meanings: with *code at SQLITE_OK the schemas differ, otherwise the
// comparison could not be made. The SQL is compared byte for byte, so even different spacing in a
// CREATE statement counts as a difference.
int sqlite_file_schema_is(sqlite3 *db, const char *schemaSql, int *code) {
    sqlite3 *raw = nullptr;
    *code = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteFile model(raw);
    if (*code != SQLITE_OK) return 0;
    std::string expected, found;
    if ((*code = sqlite_file_exec(model.get(), schemaSql)) != SQLITE_OK ||
        (*code = schema_text(model.get(), expected)) != SQLITE_OK ||
        (*code = schema_text(db, found)) != SQLITE_OK)
        return 0;
    return found == expected ? 1 : 0;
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
    // A query without a row has no integer to give; it is reported as SQLITE_CORRUPT so that the
    // returned 0 is not taken for a value.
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
    // Only the first statement in sql is compiled; on an error raw stays null, so the object then
    // holds no statement.
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement_.reset(raw);
    return code;
}

int SqliteStatement::run() {
    // The step's code is kept across the reset; a statement that yields no rows ends with
    // SQLITE_DONE, not SQLITE_OK.
    int code = step();
    reset();
    return code;
}

std::string SqliteStatement::column_bytes(int column) {
    const void *data = sqlite3_column_blob(statement_.get(), column);
    // Asked for after the blob, so the size belongs to the form just fetched. NULL and a value of
    // no bytes both come back as an empty string.
    int size = sqlite3_column_bytes(statement_.get(), column);
    if (!data || size <= 0) return std::string();
    return std::string(static_cast<const char *>(data), static_cast<size_t>(size));
}
