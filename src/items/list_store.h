// The item list kept on disk: an SQLite file that holds every row of the core's item list (order,
// status with the failed pictures of a finished row, record) and is changed in one transaction for every
// change of the list, so a program that ends in any way (closed, killed, a power cut) starts again with the
// list it had.
//
// Opening restores the file's rows into the item list (which must be empty) and then keeps the list
// (item_list_observe). A row that was being downloaded comes back ready. A file of an older layout is
// upgraded in place once its rows were read. A file that cannot be used
// (not a database, damaged, from a newer version of the program, unreadable) is never written to: it
// is renamed aside with the date and a new list starts; when even that fails, the list lives in memory
// only. A change that cannot be written (a full disk) stays in memory: the user is told once, and
// later changes try to write the whole list again until one succeeds.
//
// Threads: the store's work runs under the item list's lock (the list serialises it); the notice is
// given from settled(), outside that lock, on whichever thread made the change.
#pragma once

#include <functional>
#include <string>

// The version of the file's layout that this program writes (PRAGMA user_version).
inline constexpr int LIST_STORE_SCHEMA = 3;

enum ListStoreOutcome {
    LIST_STORE_RESTORED,  // the file was read (it may have held no rows)
    LIST_STORE_NEW,       // there was no file: a new one was made
    LIST_STORE_SET_ASIDE, // the file could not be used; it was renamed aside and a new one made
    LIST_STORE_MEMORY,    // no file can be used: the list lives in memory only
};

struct ListStoreOpened {
    ListStoreOutcome outcome = LIST_STORE_MEMORY;
    int rows = 0;          // rows restored into the item list
    std::string message;   // GBK; for the user when the outcome is SET_ASIDE or MEMORY, or when rows
                           // were left out (see list_store_open); else ""
    std::string asidePath; // GBK; where the unusable file went (SET_ASIDE)
};

// Opens or creates the file at gbkPath, restores its rows and keeps the list in it from now on. Each
// row passes the checks of a pasted block first (a title, no line break in any text, a valid page
// address, no title or folder twice); a row that fails stays in the file but not in the list, and the
// message names every such row.
ListStoreOpened list_store_open(const char *gbkPath);

// Stops keeping the list and closes the file (the tests reopen it; a program just ends).
void list_store_close();

// Who tells the user, once, that changes could not be written (GBK message). Called outside the
// item list's lock, on the thread that made the change.
void list_store_on_notice(std::function<void(const std::string &)> notice);

// Caps the open file at this many pages of SQLite (PRAGMA max_page_count): a write past it fails as on
// a full disk. For the tests of that path; false when no file is open.
bool list_store_limit_pages(int pages);
