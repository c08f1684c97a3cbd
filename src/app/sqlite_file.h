// A small owner around one SQLite database file, shared by the item list's store and the terminal
// program's download archive. Every statement is prepared, and values only ever travel as bound
// parameters: texts (GBK bytes) are bound and read as blobs, so no item text is ever part of SQL and
// SQLite never sees them as UTF-8.
//
// Owns: SqliteFile closes its connection when it goes out of scope; SqliteStatement finalizes.
// Errors: functions return an SQLite result code (SQLITE_OK, SQLITE_ROW, SQLITE_DONE or an error);
// sqlite_file_error gives the connection's last message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using SqliteFile = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// Opens (creating when create is true) the file at a GBK path: a connection that waits a while for
// another connection's lock, in SQLite's defensive mode and trusting nothing in the file's schema
// (no function or virtual table called from a view or trigger it holds). Nothing is written to the file yet,
// so a file found unusable can be left as it was. The code, with the connection (null on failure) in *out.
int sqlite_file_open(const char *gbkPath, bool create, SqliteFile *out);

// 1 when the file's layout is exactly the one schemaSql makes in an empty database (every table,
// index, view and trigger, each by its SQL text); 0 when it is anything else. The code in *code.
// Checked before anything else is read: a file of the right version but another shape (a view in
// place of a table, say) is not one of ours.
int sqlite_file_schema_is(sqlite3 *db, const char *schemaSql, int *code);

// Once the file is known to be one of ours: WAL mode, each commit kept across a crash of the program.
int sqlite_file_keep_changes(sqlite3 *db);

// Runs SQL that takes no values (schema, pragmas, BEGIN/COMMIT).
int sqlite_file_exec(sqlite3 *db, const char *sql);

// The single integer a query such as "PRAGMA user_version" gives; code in *code.
int64_t sqlite_file_integer(sqlite3 *db, const char *sql, int *code);

// The connection's last error, for a message (UTF-8 from SQLite, which only writes ASCII here).
std::string sqlite_file_error(sqlite3 *db);

// A prepared statement; reset and its bindings cleared after every run.
class SqliteStatement {
  public:
    SqliteStatement() = default;
    // The code of preparing sql on db.
    int prepare(sqlite3 *db, const char *sql);

    void bind_int(int index, int64_t value) { sqlite3_bind_int64(statement_.get(), index, value); }
    void bind_bytes(int index, const std::string &bytes) {
        sqlite3_bind_blob(statement_.get(), index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    void bind_null(int index) { sqlite3_bind_null(statement_.get(), index); }

    // Steps once: SQLITE_ROW while rows come, SQLITE_DONE at the end, or an error.
    int step() { return sqlite3_step(statement_.get()); }
    // Runs a statement that gives no rows, then resets it. SQLITE_DONE on success.
    int run();
    void reset() {
        sqlite3_reset(statement_.get());
        sqlite3_clear_bindings(statement_.get());
    }

    int64_t column_int(int column) { return sqlite3_column_int64(statement_.get(), column); }
    // A blob or text column as bytes ("" for NULL).
    std::string column_bytes(int column);

  private:
    std::unique_ptr<sqlite3_stmt, SqliteFinalizer> statement_;
};
