#include "net/transfer_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

long long stopAt = -1;

long long stop_time(void *) {
    return stopAt;
}

// One receive as the connection makes it: asked at `at`, and got bytes at `at` as well.
struct Step {
    long long at;
    long got;
    long long stop; // the stop time from then on (-1: none)
    int wait;       // what the watch allows the receive (0: over, no receive)
    TransferVerdict verdict;
};

struct Story {
    const char *name;
    std::vector<Step> steps;
};

TEST(TransferWatch, EndsAStoppedOrStalledTransferAndBoundsEachWait) {
    const Story stories[] = {
        {"steady transfer never ends",
         {{0, 4096, -1, 10000, TRANSFER_GOING},
          {50000, 4096, -1, 10000, TRANSFER_GOING},
          {105000, 4096, -1, 5000, TRANSFER_GOING}, // the wait never runs past the window's end
          {150000, 4096, -1, 10000, TRANSFER_GOING}}},
        {"a byte now and then is no progress",
         {{0, 1, -1, 10000, TRANSFER_GOING},
          {55000, 1, -1, 5000, TRANSFER_GOING}, // the wait ends with the window
          {60000, 0, -1, 0, TRANSFER_STALLED}}},
        {"1024 bytes within the window open a new one",
         {{0, 1000, -1, 10000, TRANSFER_GOING},
          {59000, 24, -1, 1000, TRANSFER_GOING},
          {100000, 1, -1, 10000, TRANSFER_GOING}}},
        {"a stop leaves ten seconds, then the transfer is over",
         {{0, 4096, -1, 10000, TRANSFER_GOING},
          {5000, 4096, 3000, 8000, TRANSFER_GOING}, // 8 s of grace are left
          {12999, 4096, 3000, 1, TRANSFER_GOING},
          {13000, 0, 3000, 0, TRANSFER_STOPPED}}},
        {"a stop long ago ends it before any receive", {{20000, 0, 1000, 0, TRANSFER_STOPPED}}},
    };
    for (const Story &story : stories) {
        stopAt = -1;
        TransferWatch watch{};
        watch.stopRequestedAt = stop_time;
        transfer_watch_start(&watch, 0);
        for (const Step &step : story.steps) {
            stopAt = step.stop;
            int wait = transfer_watch_before_receive(&watch, step.at);
            EXPECT_EQ(wait, step.wait) << story.name << " at " << step.at;
            if (wait > 0) transfer_watch_after_receive(&watch, step.at, step.got);
            EXPECT_EQ(watch.verdict, step.verdict) << story.name << " at " << step.at;
        }
    }
    stopAt = -1;
}

TEST(TransferWatch, MessagesSayWhyAndNothingWhileGoing) {
    TransferWatch watch{};
    transfer_watch_start(&watch, 0);
    char message[256];
    transfer_watch_message(&watch, message, sizeof message);
    EXPECT_STREQ(message, "");
    EXPECT_EQ(transfer_watch_before_receive(&watch, TRANSFER_STALL_MS), 0);
    transfer_watch_message(&watch, message, sizeof message);
    EXPECT_STREQ(message, "60 秒内收到的数据不足 1024 字节，服务器几乎没有响应，已放弃这张图片");
    watch.verdict = TRANSFER_STOPPED;
    transfer_watch_message(&watch, message, sizeof message);
    EXPECT_STREQ(message, "任务已停止：这张图片在停止后 10 秒内没有下载完，已放弃");
}

} // namespace
