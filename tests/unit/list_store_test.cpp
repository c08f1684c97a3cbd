#include "app/sqlite_file.h"
#include "items/item_list.h"
#include "items/list_store.h"
#include "support/fixture_paths.h"
#include "support/test_socket.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

ItemRecord record_of(const std::string &title, const std::string &page = "") {
    ItemRecord record;
    record.title = title;
    record.pageAddress = page;
    record.mainImages = {"https://img.example/" + title + "/m1.jpg",
                         "https://img.example/" + title + "/m2.jpg"};
    record.colourNames = {"红色", "蓝色"};
    record.colourImages = {"https://img.example/c1.jpg", "https://img.example/c2.jpg"};
    record.descImages = {"https://img.example/d1.jpg"};
    record.mainVideos = {"https://video.example/" + title + "/main.mp4"};
    record.descVideos = {"https://video.example/d1.mp4", "https://video.example/d2.mp4"};
    return record;
}

std::string read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A database file of another shape, made with the SQL given.
void database_of(const std::string &path, const char *sql) {
    SqliteFile db;
    ASSERT_EQ(sqlite_file_open(path.c_str(), true, &db), SQLITE_OK);
    sqlite_file_exec(db.get(), sql);
}

class ListStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list_store_close();
        item_list_clear();
    }
    void TearDown() override {
        list_store_close();
        item_list_clear();
    }

    // Ends this run of the program: the list is forgotten, the file stays.
    void end_run() {
        list_store_close();
        item_list_clear();
    }

    struct Seen {
        std::string title;
        int status;
    };
    static std::vector<Seen> seen() {
        std::vector<Seen> out;
        for (const ItemRow &row : item_list_rows())
            out.push_back({row.record->title, row.status});
        return out;
    }
    static void expect_rows(const std::vector<Seen> &want) {
        std::vector<Seen> got = seen();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].title, want[i].title) << "row " << i;
            EXPECT_EQ(got[i].status, want[i].status) << "row " << i;
        }
    }

    ScratchDir dir;
    std::string path = dir.file("items.sqlite3");
};

TEST_F(ListStoreTest, ANewFileRestoresRowsInOrderWithTheirStatusesAndPictures) {
    EXPECT_EQ(list_store_open(path.c_str()).outcome, LIST_STORE_NEW);
    ItemId a = item_list_append(record_of("甲", "https://item.example/1"));
    ItemId b = item_list_append(record_of("乙"));
    ItemId c = item_list_append(record_of("丙"));
    ItemId d = item_list_append(record_of("丁"));
    item_list_append(record_of("戊"));
    item_list_set_status(a, ITEM_DONE);
    item_list_set_status(b, ITEM_DOWNLOADING); // under way when the program ended
    item_list_set_status(d, ITEM_SKIPPED);
    item_list_delete_rows({item_list_row_of(c)});
    end_run();

    ListStoreOpened opened = list_store_open(path.c_str());
    EXPECT_EQ(opened.outcome, LIST_STORE_RESTORED);
    EXPECT_EQ(opened.rows, 4);
    EXPECT_EQ(opened.message, "");
    expect_rows({{"甲", ITEM_DONE}, {"乙", ITEM_READY}, {"丁", ITEM_SKIPPED}, {"戊", ITEM_READY}});
    ItemRecord want = record_of("甲", "https://item.example/1");
    const ItemRecord &got = *item_list_record_at(0);
    EXPECT_EQ(got.pageAddress, want.pageAddress);
    EXPECT_EQ(got.mainImages, want.mainImages);
    EXPECT_EQ(got.colourNames, want.colourNames);
    EXPECT_EQ(got.colourImages, want.colourImages);
    EXPECT_EQ(got.descImages, want.descImages);
    EXPECT_EQ(got.mainVideos, want.mainVideos);
    EXPECT_EQ(got.descVideos, want.descVideos);

    // Rows added after a restore come after the restored ones, and a restored row changes in place.
    item_list_append(record_of("己"));
    item_list_set_status(item_list_id_at(1), ITEM_DONE);
    end_run();
    list_store_open(path.c_str());
    expect_rows(
        {{"甲", ITEM_DONE}, {"乙", ITEM_DONE}, {"丁", ITEM_SKIPPED}, {"戊", ITEM_READY}, {"己", ITEM_READY}});
}

// The tables of the layouts before failed pictures were kept (versions 1 and 2 had the same), with
// one finished row: the version number is appended.
const char OLDER_TABLES[] = "CREATE TABLE items(id INTEGER PRIMARY KEY, status INTEGER NOT NULL,"
                            " title BLOB NOT NULL, page BLOB NOT NULL);"
                            "CREATE TABLE pictures(item INTEGER NOT NULL, kind INTEGER NOT NULL,"
                            " pos INTEGER NOT NULL, address BLOB NOT NULL, name BLOB,"
                            " PRIMARY KEY(item, kind, pos)) WITHOUT ROWID;"
                            "INSERT INTO items VALUES(7, 3, 'old', 'https://item.example/7');"
                            "INSERT INTO pictures VALUES(7, 0, 0, 'https://img.example/m.jpg', NULL);"
                            "INSERT INTO pictures VALUES(7, 1, 0, 'https://img.example/c.jpg', 'red');"
                            "INSERT INTO pictures VALUES(7, 2, 0, 'https://img.example/d.jpg', NULL);";

// A list written before the lists held videos (1), or before they kept failed pictures (2), opens with
// its rows and pictures and no failures, and is upgraded in place: from then on it keeps the videos
// and the failed pictures, and an older program would refuse it rather than drop them.
TEST_F(ListStoreTest, AListOfAnOlderLayoutIsUpgradedInPlace) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        remove(path.c_str());
        database_of(path,
                    (OLDER_TABLES + std::string("PRAGMA user_version=") + std::to_string(version)).c_str());
        ListStoreOpened opened = list_store_open(path.c_str());
        EXPECT_EQ(opened.outcome, LIST_STORE_RESTORED);
        EXPECT_EQ(opened.message, "");
        expect_rows({{"old", ITEM_DONE}});
        EXPECT_EQ(item_list_status_text_at(0), "完成");
        const ItemRecord &old = *item_list_record_at(0);
        EXPECT_EQ(old.mainImages, std::vector<std::string>{"https://img.example/m.jpg"});
        EXPECT_EQ(old.colourNames, std::vector<std::string>{"red"});
        EXPECT_EQ(old.descImages, std::vector<std::string>{"https://img.example/d.jpg"});
        EXPECT_TRUE(old.mainVideos.empty());
        item_list_append(record_of("new"));
        item_list_set_done(item_list_id_at(0), 1);
        end_run();

        {
            SqliteFile db;
            ASSERT_EQ(sqlite_file_open(path.c_str(), false, &db), SQLITE_OK);
            int code;
            EXPECT_EQ(sqlite_file_integer(db.get(), "PRAGMA user_version", &code), LIST_STORE_SCHEMA);
        }
        ListStoreOpened again = list_store_open(path.c_str());
        ASSERT_EQ(again.outcome, LIST_STORE_RESTORED) << again.message;
        expect_rows({{"old", ITEM_DONE}, {"new", ITEM_READY}});
        EXPECT_EQ(item_list_status_text_at(0), "完成（1 张失败）");
        EXPECT_EQ(item_list_record_at(1)->mainVideos, record_of("new").mainVideos);
        EXPECT_EQ(item_list_record_at(1)->descVideos, record_of("new").descVideos);
        end_run();
    }
}

// A finished row's failed pictures come back with it, in its cell and for 重新下载失败的宝贝, and
// every later change of them is kept too.
TEST_F(ListStoreTest, AFinishedRowKeepsItsFailedPictures) {
    list_store_open(path.c_str());
    ItemId a = item_list_append(record_of("a"));
    ItemId b = item_list_append(record_of("b"));
    item_list_append(record_of("c"), ITEM_DONE); // finished in another way: no count
    item_list_set_done(a, 2);
    item_list_set_done(b, 3);
    item_list_set_done(b, 1); // its next run: the status stays, the count changes
    end_run();

    list_store_open(path.c_str());
    EXPECT_EQ(item_list_status_text_at(0), "完成（2 张失败）");
    EXPECT_EQ(item_list_status_text_at(1), "完成（1 张失败）");
    EXPECT_EQ(item_list_status_text_at(2), "完成");
    EXPECT_EQ(item_list_count_failed(), 2);
    item_list_set_done(item_list_id_at(1), 0);
    end_run();

    list_store_open(path.c_str());
    EXPECT_EQ(item_list_status_text_at(1), "完成");
    EXPECT_EQ(item_list_ready_failed(), 1);
    end_run();

    list_store_open(path.c_str());
    expect_rows({{"a", ITEM_READY}, {"b", ITEM_DONE}, {"c", ITEM_DONE}});
    EXPECT_EQ(item_list_count_failed(), 0);
}

// A count changed behind the program's back comes back as no run could have left it otherwise: only
// on a finished row, never below 0, never more than the item's files (2 main, 2 colour, 1
// description picture and 3 videos).
TEST_F(ListStoreTest, AFailedCountNoRunCouldLeaveIsKeptInBounds) {
    struct Case {
        int status;
        const char *failed;
        const char *cell;
    } cases[] = {
        {ITEM_DONE, "4", "完成（4 张失败）"},
        {ITEM_DONE, "-5", "完成"},
        {ITEM_DONE, "9223372036854775807", "完成（8 张失败）"},
        {ITEM_SKIPPED, "2", "跳过"},
        {ITEM_DOWNLOADING, "2", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failed);
        remove(path.c_str());
        list_store_open(path.c_str());
        item_list_append(record_of("a"));
        end_run();
        {
            SqliteFile db;
            ASSERT_EQ(sqlite_file_open(path.c_str(), false, &db), SQLITE_OK);
            std::string sql =
                "UPDATE items SET status = " + std::to_string(c.status) + ", failed = " + c.failed;
            ASSERT_EQ(sqlite_file_exec(db.get(), sql.c_str()), SQLITE_OK);
        }
        ASSERT_EQ(list_store_open(path.c_str()).outcome, LIST_STORE_RESTORED);
        EXPECT_EQ(item_list_status_text_at(0), c.cell);
        end_run();
    }
}

TEST_F(ListStoreTest, EveryKindOfChangeIsKept) {
    struct Case {
        const char *name;
        void (*change)();
        std::vector<Seen> after;
    } cases[] = {
        {"reset",
         [] { item_list_reset_status(); },
         {{"a", ITEM_READY}, {"b", ITEM_READY}, {"c", ITEM_READY}}},
        {"task begins",
         [] { item_list_begin_task(); },
         {{"a", ITEM_DONE}, {"b", ITEM_READY}, {"c", ITEM_READY}}},
        {"delete by status",
         [] { item_list_delete_by_status(ITEM_DONE); },
         {{"b", ITEM_SKIPPED}, {"c", ITEM_READY}}},
        {"delete rows",
         [] {
             item_list_delete_rows({0, 2});
         },
         {{"b", ITEM_SKIPPED}}},
        {"clear", [] { item_list_clear(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remove(path.c_str());
        list_store_open(path.c_str());
        item_list_append(record_of("a"), ITEM_DONE);
        item_list_append(record_of("b"), ITEM_SKIPPED);
        item_list_append(record_of("c"));
        c.change();
        end_run();
        list_store_open(path.c_str());
        expect_rows(c.after);
        end_run();
    }
}

TEST_F(ListStoreTest, HostileTextsAreStoredAsTheyAre) {
    const std::vector<std::string> titles = {
        "'); DROP TABLE items; --",      "\"; DELETE FROM pictures; SELECT \"", "a'b\"c;d`e\\f%g_h",
        "Robert'); DROP TABLE items;--",
        "\xc4\xe3\xba\xc3 GBK \xa1\xa3", // GBK bytes that are not UTF-8
    };
    list_store_open(path.c_str());
    for (const std::string &title : titles) {
        ItemRecord record = record_of(title, "https://item.example/?q=');DROP%20TABLE%20pictures;--");
        record.colourNames = {title, "x'); DELETE FROM items; --"};
        item_list_append(record);
    }
    end_run();
    EXPECT_EQ(list_store_open(path.c_str()).outcome, LIST_STORE_RESTORED);
    ASSERT_EQ(item_list_count(), static_cast<int>(titles.size()));
    for (size_t i = 0; i < titles.size(); i++) {
        ItemShared record = item_list_record_at(static_cast<int>(i));
        EXPECT_EQ(record->title, titles[i]);
        EXPECT_EQ(record->pageAddress, "https://item.example/?q=');DROP%20TABLE%20pictures;--");
        EXPECT_EQ(record->colourNames, (std::vector<std::string>{titles[i], "x'); DELETE FROM items; --"}));
        EXPECT_EQ(record->mainImages.size(), 2u);
    }
}

// Rows changed in the file behind the program's back go through the checks of a pasted block: those
// no paste could have made are left out and named in one message; the others come back, a page
// address in its normal form (a control byte in it escaped, as a pasted one would be).
TEST_F(ListStoreTest, RestoredRowsThatNoPasteCouldMakeAreLeftOutAndNamed) {
    list_store_open(path.c_str());
    for (const char *title : {"good", "line", "empty", "twin", "twin2", "address", "escape"})
        item_list_append(record_of(title, "https://item.example/1"));
    end_run();
    {
        SqliteFile db;
        ASSERT_EQ(sqlite_file_open(path.c_str(), false, &db), SQLITE_OK);
        ASSERT_EQ(sqlite_file_exec(db.get(),
                                   "UPDATE items SET title = x'610d0a62' WHERE title = x'6c696e65';"
                                   "UPDATE items SET title = x'' WHERE title = x'656d707479';"
                                   "UPDATE items SET title = x'7477696e' WHERE title = x'7477696e32';"
                                   "UPDATE items SET page = x'0d0a1b5b324a' WHERE title = x'61646472657373';"
                                   "UPDATE items SET page = 'https://item.example/' || x'1b' || '[2J'"
                                   " WHERE title = x'657363617065';"),
                  SQLITE_OK);
    }
    ListStoreOpened opened = list_store_open(path.c_str());
    EXPECT_EQ(opened.outcome, LIST_STORE_RESTORED);
    EXPECT_EQ(opened.rows, 3);
    expect_rows({{"good", ITEM_READY}, {"twin", ITEM_READY}, {"escape", ITEM_READY}});
    EXPECT_EQ(item_list_record_at(2)->pageAddress, "https://item.example/%1B[2J");
    for (const char *named :
         {"4 行数据没有通过检查", "第 2 行（a\\x0d\\x0ab）：数据格式有误", "第 3 行（）：数据格式有误",
          "第 5 行（twin）：宝贝名称已存在", "第 6 行（address）：宝贝地址不是有效的网址"})
        EXPECT_NE(opened.message.find(named), std::string::npos) << named << "\n" << opened.message;
    // The rows left out stay in the file: a later program may still read them.
    end_run();
    EXPECT_EQ(list_store_open(path.c_str()).rows, 3);
}

#ifndef _WIN32
// The list's folder and file are the owner's alone, whatever the umask let them be made with.
TEST_F(ListStoreTest, TheListAndItsFolderAreReadableByTheirOwnerOnly) {
    std::string folder = dir.file("kept");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    std::string file = folder + "/items.sqlite3";
    ASSERT_EQ(list_store_open(file.c_str()).outcome, LIST_STORE_NEW);
    item_list_append(record_of("a"));
    for (const std::string &path : {folder, file, file + "-wal"}) {
        auto perms = std::filesystem::status(path).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << path;
    }
}
#endif

// Files this program cannot use: each is renamed aside unchanged, and a new, working list starts.
// A list of 200 rows whose file alone holds it (the log folded in), after the statement (e.g. a
// version number), with damaged pages in the middle of its rows.
void damaged_list(const std::string &p, const char *statement) {
    ASSERT_EQ(list_store_open(p.c_str()).outcome, LIST_STORE_NEW);
    for (int i = 0; i < 200; i++)
        item_list_append(record_of("item" + std::to_string(i)));
    list_store_close();
    item_list_clear();
    SqliteFile db;
    ASSERT_EQ(sqlite_file_open(p.c_str(), false, &db), SQLITE_OK);
    sqlite_file_exec(db.get(), statement);
    sqlite_file_exec(db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    db.reset();
    std::string bytes = read_bytes(p);
    ASSERT_GT(bytes.size(), 20000u);
    for (size_t at = 8192; at < 16384; at++)
        bytes[at] = static_cast<char>(at * 7);
    write_bytes(p, bytes);
}

TEST_F(ListStoreTest, AnUnusableFileIsSetAsideAndANewListStarts) {
    struct Case {
        const char *name;
        void (*make)(const std::string &path);
        const char *why;
    } cases[] = {
        {"not a database", [](const std::string &p) { write_bytes(p, std::string(5000, 'x')); },
         "不是宝贝列表文件或已损坏"},
        {"a newer layout",
         [](const std::string &p) {
             database_of(
                 p, ("CREATE TABLE items(x); PRAGMA user_version=" + std::to_string(LIST_STORE_SCHEMA + 1))
                        .c_str());
         },
         "由更新版本的程序写入"},
        // Today's number on the older tables: a careless upgrade would read a column that is not there.
        {"today's version without its column",
         [](const std::string &p) {
             database_of(
                 p, (OLDER_TABLES + std::string("PRAGMA user_version=") + std::to_string(LIST_STORE_SCHEMA))
                        .c_str());
         },
         "不是本程序的宝贝列表"},
        // An older number on today's tables: the upgrade would add a column that is there already.
        {"an older version with today's column",
         [](const std::string &p) {
             ASSERT_EQ(list_store_open(p.c_str()).outcome, LIST_STORE_NEW);
             list_store_close();
             database_of(p, "PRAGMA user_version=2");
         },
         "不是本程序的宝贝列表"},
        {"another program's database", [](const std::string &p) { database_of(p, "CREATE TABLE other(x)"); },
         "不是本程序的宝贝列表"},
        {"the list's version in another shape",
         [](const std::string &p) {
             database_of(p, "CREATE TABLE items(id INTEGER PRIMARY KEY, status INTEGER NOT NULL,"
                            " title BLOB NOT NULL, page BLOB NOT NULL, extra);"
                            "CREATE TABLE pictures(item INTEGER NOT NULL, kind INTEGER NOT NULL,"
                            " pos INTEGER NOT NULL, address BLOB NOT NULL, name BLOB,"
                            " PRIMARY KEY(item, kind, pos)) WITHOUT ROWID; PRAGMA user_version=1;");
         },
         "不是本程序的宝贝列表"},
        // A view can give rows for ever (a recursive one), or rows no add would accept.
        {"a view in place of a table",
         [](const std::string &p) {
             database_of(p, "CREATE VIEW items AS SELECT 1 AS id, 0 AS status, x'61' AS title, x'' AS page;"
                            "CREATE TABLE pictures(item INTEGER NOT NULL, kind INTEGER NOT NULL,"
                            " pos INTEGER NOT NULL, address BLOB NOT NULL, name BLOB,"
                            " PRIMARY KEY(item, kind, pos)) WITHOUT ROWID; PRAGMA user_version=1;");
         },
         "不是本程序的宝贝列表"},
        {"damaged pages", [](const std::string &p) { damaged_list(p, "PRAGMA user_version"); }, "损坏"},
        // The layouts upgraded in place: a damaged file must not be upgraded before its rows were read,
        // or it is set aside changed.
        {"damaged pages of the first layout",
         [](const std::string &p) {
             damaged_list(p, "ALTER TABLE items DROP COLUMN failed; PRAGMA user_version=1");
         },
         "损坏"},
        {"damaged pages of the second layout",
         [](const std::string &p) {
             damaged_list(p, "ALTER TABLE items DROP COLUMN failed; PRAGMA user_version=2");
         },
         "损坏"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        std::string file = folder.file("items.sqlite3");
        c.make(file);
        std::string before = read_bytes(file);
        ListStoreOpened opened = list_store_open(file.c_str());
        EXPECT_EQ(opened.outcome, LIST_STORE_SET_ASIDE);
        EXPECT_EQ(item_list_count(), 0);
        EXPECT_NE(opened.message.find(c.why), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find(opened.asidePath), std::string::npos);
        EXPECT_EQ(opened.asidePath.rfind(file + ".", 0), 0u);
        EXPECT_EQ(read_bytes(opened.asidePath), before);
        // The new list works and is kept.
        item_list_append(record_of("new"));
        end_run();
        EXPECT_EQ(list_store_open(file.c_str()).outcome, LIST_STORE_RESTORED);
        expect_rows({{"new", ITEM_READY}});
        end_run();
    }
}

TEST_F(ListStoreTest, AFileSetAsideTwiceInOneSecondKeepsBoth) {
    std::vector<std::string> asides;
    for (int i = 0; i < 2; i++) {
        write_bytes(path, "not a list " + std::to_string(i) + std::string(4000, ' '));
        ListStoreOpened opened = list_store_open(path.c_str());
        ASSERT_EQ(opened.outcome, LIST_STORE_SET_ASIDE);
        asides.push_back(opened.asidePath);
        end_run();
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_EQ(read_bytes(asides[0]).substr(0, 12), "not a list 0");
    EXPECT_EQ(read_bytes(asides[1]).substr(0, 12), "not a list 1");
}

TEST_F(ListStoreTest, AFolderThatCannotHoldTheFileKeepsTheListInMemory) {
    // A plain file where the folder should be: no one, not even root, can make a file inside it.
    write_bytes(dir.file("folder"), "a file");
    std::string file = dir.file("folder") + "/items.sqlite3";
    ListStoreOpened opened = list_store_open(file.c_str());
    EXPECT_EQ(opened.outcome, LIST_STORE_MEMORY);
    EXPECT_NE(opened.message.find("只保留在内存中"), std::string::npos) << opened.message;
    item_list_append(record_of("kept in memory"));
    EXPECT_EQ(item_list_count(), 1);
    EXPECT_EQ(read_bytes(dir.file("folder")), "a file");
}

TEST_F(ListStoreTest, AFullDiskKeepsChangesInMemorySaysSoOnceAndWritesThemWhenThereIsRoom) {
    std::vector<std::string> notices;
    list_store_on_notice([&notices](const std::string &text) { notices.push_back(text); });
    list_store_open(path.c_str());
    item_list_append(record_of("before"));
    ASSERT_TRUE(list_store_limit_pages(1)); // the file's present size: nothing more fits
    ItemRecord big = record_of("big");
    big.descImages.assign(200, "https://img.example/" + std::string(900, 'd') + ".jpg");
    item_list_append(big);
    item_list_append(record_of("after"));
    item_list_set_done(item_list_id_at(0), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("改动保留在内存中"), std::string::npos) << notices[0];
    expect_rows({{"before", ITEM_DONE}, {"big", ITEM_READY}, {"after", ITEM_READY}});

    // Room again: the next change, a moment later, writes the whole list.
    ASSERT_TRUE(list_store_limit_pages(1 << 20));
    test_sleep_us(1100 * 1000);
    item_list_set_status(item_list_id_at(2), ITEM_SKIPPED);
    end_run();
    list_store_open(path.c_str());
    expect_rows({{"before", ITEM_DONE}, {"big", ITEM_READY}, {"after", ITEM_SKIPPED}});
    EXPECT_EQ(item_list_status_text_at(0), "完成（1 张失败）")
        << "the whole list written again keeps the count";
    EXPECT_EQ(item_list_record_at(1)->descImages.size(), 200u);
    EXPECT_EQ(notices.size(), 1u);
    list_store_on_notice(nullptr);
}

} // namespace
