// A stand-in for the desktop program in the tests that end it with kill -9: it keeps the item list in
// a file as the program does and moves the rows through a task's statuses, or holds the one-window
// lock.
//   list_driver task FILE COUNT   restore FILE (adding COUNT rows when it is empty), then take every
//                                 row not done through 下载中 to 完成, printing "row N" at each
//   list_driver lock FILE         take the one-window lock, print "held" or "taken", then wait
#include "base/number_text.h"
#include "items/item_list.h"
#include "items/list_store.h"
#include "platform/instance_lock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int run_task(const char *path, int count) {
    ListStoreOpened opened = list_store_open(path);
    if (opened.outcome != LIST_STORE_RESTORED && opened.outcome != LIST_STORE_NEW) {
        printf("unusable\n");
        return 1;
    }
    if (item_list_count() == 0) {
        for (int i = 0; i < count; i++) {
            ItemRecord record;
            record.title = "item " + std::to_string(i);
            record.mainImages = {"https://img.example/" + std::to_string(i) + ".jpg"};
            item_list_append(record);
        }
    }
    printf("restored %d\n", opened.rows);
    fflush(stdout);
    for (const ItemRow &row : item_list_begin_task()) {
        if (row.status == ITEM_DONE) continue;
        item_list_set_status(row.id, ITEM_DOWNLOADING);
        printf("row %d\n", item_list_row_of(row.id));
        fflush(stdout);
        usleep(2000);
        item_list_set_status(row.id, ITEM_DONE);
    }
    printf("all done\n");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "task") == 0) return run_task(argv[2], text_to_int(argv[3]));
    if (argc == 3 && strcmp(argv[1], "lock") == 0) {
        InstanceLock lock;
        bool held = lock.acquire(argv[2]) == INSTANCE_LOCK_HELD;
        printf(held ? "held\n" : "taken\n");
        fflush(stdout);
        if (held) sleep(60);
        return held ? 0 : 3;
    }
    fprintf(stderr, "usage: list_driver task FILE COUNT | list_driver lock FILE\n");
    return 2;
}
