// A task over HTTP/2 leaves what the same task over HTTP/1.1 leaves: the same folders byte for byte,
// the same log lines, statuses and figures; the stored value http2=0 keeps it on HTTP/1.1.
#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "download/download_task.h"
#include "download/fetch_pool.h"
#include "nginx/nginx_test.h"
#include "platform/fs.h"
#include "support/nginx_fixture.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class TaskH2 : public TaskFixture {
  protected:
    // The site's address of a file; both sites serve the same files.
    static std::string url(TlsSite site, const std::string &name) {
        return nginx_fixture().https_url(site, "/files/" + name);
    }

    void add_items(TlsSite site) {
        add_item({"first",
                  {url(site, "h2-large.jpg"), url(site, "h2-missing.jpg"), url(site, "gif-640x480.gif")},
                  {url(site, "png-1000x2000.png"), url(site, "gif-640x480.gif")},
                  {"红色"},
                  {url(site, "jpeg-baseline-300x260.jpg"), url(site, "png-1000x2000.png")},
                  "https://item.example/1"});
        // The redirect goes on over the same connection (over HTTP/2: on a stream again).
        add_item({"second",
                  {},
                  {},
                  {},
                  {url(site, "jpeg-baseline-300x260.jpg"), url(site, "h2-page.jpg"),
                   nginx_fixture().https_url(site, "/redirect/302-full")},
                  ""});
        std::vector<std::string> many;
        for (int i = 0; i < 30; i++)
            many.push_back(url(site, i % 2 ? "gif-640x480.gif" : "png-1000x2000.png"));
        add_item({"third", many, {}, {}, {url(site, "gif-640x480.gif")}, ""});
    }

    // Runs the task into a fresh folder; what it left there, and its log lines with the folder and the
    // site's address taken out.
    std::map<std::string, std::string> run_into(const std::string &folder, std::vector<std::string> &lines) {
        std::filesystem::create_directory(folder);
        ui.text_set(ID_DOWNLOAD_FOLDER, folder.c_str());
        size_t from = log_lines().size();
        run_task();
        std::vector<std::string> all = log_lines();
        lines.assign(all.begin() + static_cast<long>(from), all.end());
        for (std::string &line : lines) {
            for (const std::string &part : {folder, std::string("127.0.0.5"), std::string("127.0.0.6")}) {
                for (size_t at; (at = line.find(part)) != std::string::npos;)
                    line.replace(at, part.size(), "<x>");
            }
        }
        return file_tree(folder);
    }

    static std::vector<std::string> protocols(const std::vector<NginxLogEntry> &log) {
        std::vector<std::string> out;
        for (const NginxLogEntry &entry : log) {
            std::string protocol = entry.request.substr(entry.request.rfind(' ') + 1);
            if (out.empty() || out.back() != protocol) out.push_back(protocol);
        }
        return out;
    }
};

TEST_F(TaskH2, OverHttp2TheTaskLeavesWhatItLeavesOverHttp11) {
    NginxFixture &nginx = nginx_fixture();
    for (const char *name : {"gif-640x480.gif", "png-1000x2000.png", "jpeg-baseline-300x260.jpg"})
        nginx.put_file(name, fixture_bytes(std::string("images/") + name));
    nginx.put_file("h2-large.jpg", std::string(2 * 1024 * 1024, 'j'));
    // A server's error page under a picture's address: refused, whichever way it came.
    nginx.put_file("h2-page.jpg", "<!DOCTYPE html><html><body>busy</body></html>\n");
    ui.check_set(ID_CHECK_ADDRESS_FILE, 1);

    add_items(TlsSite::good_by_address);
    std::vector<std::string> lines1;
    size_t mark = nginx.server().log_mark();
    std::map<std::string, std::string> tree1 = run_into(downloads.file("h1"), lines1);
    // The 404 is asked again in close mode (HTTP/1.0).
    EXPECT_EQ(protocols(nginx.server().log_since(mark)),
              (std::vector<std::string>{"HTTP/1.1", "HTTP/1.0", "HTTP/1.1"}));
    std::vector<std::string> statuses1 = statuses();
    TaskEnd end1 = events.end();

    item_list_delete_by_status(STATUS_ANY);
    add_items(TlsSite::http2);
    std::vector<std::string> lines2;
    mark = nginx.server().log_mark();
    std::map<std::string, std::string> tree2 = run_into(downloads.file("h2"), lines2);
    // The 404 is asked again in close mode too, which over HTTP/2 is one more stream.
    EXPECT_EQ(protocols(nginx.server().log_since(mark)), std::vector<std::string>{"HTTP/2.0"});

    EXPECT_EQ(tree1.size(), 3u + 7u + 2u + 31u) << "3 folders; first: 6 pictures and 宝贝地址.txt; 2; 31";
    EXPECT_EQ(tree2, tree1);
    EXPECT_EQ(lines2, lines1);
    EXPECT_EQ(statuses(), statuses1);
    TaskEnd end2 = events.end();
    EXPECT_EQ(end2.pictures, end1.pictures);
    EXPECT_EQ(end2.bytes, end1.bytes);
    EXPECT_EQ(end2.failedPictures, 2);
}

TEST_F(TaskH2, TheStoredValueHttp2Off) {
    nginx_fixture().put_file("gif-640x480.gif", fixture_bytes("images/gif-640x480.gif"));
    add_item({"only",
              {url(TlsSite::http2, "gif-640x480.gif")},
              {},
              {},
              {url(TlsSite::http2, "gif-640x480.gif")},
              ""});
    settings.write_dword(SETTING_HTTP2, 0);
    std::vector<std::string> lines;
    size_t mark = nginx_fixture().server().log_mark();
    std::map<std::string, std::string> tree = run_into(downloads.file("off"), lines);
    EXPECT_EQ(protocols(nginx_fixture().server().log_since(mark)), std::vector<std::string>{"HTTP/1.1"});
    EXPECT_EQ(tree.size(), 3u);
}

// Over HTTP/2 a pool fetches without growing its threads; a pool of one (one picture after another)
// takes one picture at a time, whatever the server allows.
TEST_F(TaskH2, APoolOfOneStaysOneAndNoPoolGrowsItsThreads) {
    nginx_fixture().put_file("gif-640x480.gif", fixture_bytes("images/gif-640x480.gif"));
    for (int threads : {1, 2}) {
        DownloadTask task(DownloadOptions{});
        FetchPool pool(task, threads);
        FetchJob job;
        job.address = url(TlsSite::http2, "gif-640x480.gif");
        job.nearPath = downloads.file("near");
        pool.submit(&job);
        pool.wait(&job);
        EXPECT_EQ(job.outcome, FETCH_SAVED) << job.message;
        if (!job.tempPath.empty()) platform_remove(job.tempPath.c_str());
        EXPECT_EQ(pool.threads(), static_cast<size_t>(threads));
        if (threads == 1) {
            EXPECT_EQ(pool.capacity(), 1u);
        }
    }
}

// A picture goes onto a stream only while the task runs: paused, it waits at the gate with no request
// made and goes once the task runs again; stopping, it is never asked for.
TEST_F(TaskH2, APausedPoolBeginsNoStreamAndAStoppingOneAsksForNothing) {
    NginxFixture &nginx = nginx_fixture();
    nginx.put_file("gif-640x480.gif", fixture_bytes("images/gif-640x480.gif"));
    DownloadTask task(DownloadOptions{});
    FetchJob first, paused, stopped;
    FetchPool pool(task, 2);
    for (FetchJob *job : {&first, &paused, &stopped}) {
        job->address = url(TlsSite::http2, "gif-640x480.gif");
        job->nearPath = downloads.file("near");
    }
    pool.submit(&first); // makes the session
    pool.wait(&first);
    ASSERT_EQ(first.outcome, FETCH_SAVED) << first.message;

    task.set_state(TASK_PAUSED);
    size_t mark = nginx.server().log_mark();
    pool.submit(&paused);
    EXPECT_FALSE(pool.wait_for(&paused, 500));
    EXPECT_TRUE(nginx.server().log_since(mark).empty()) << "a request was made while paused";
    task.set_state(TASK_RUNNING);
    pool.wait(&paused);
    EXPECT_EQ(paused.outcome, FETCH_SAVED) << paused.message;

    task.set_state(TASK_STOPPING);
    mark = nginx.server().log_mark();
    pool.submit(&stopped);
    pool.wait(&stopped);
    EXPECT_EQ(stopped.outcome, FETCH_NOT_BEGUN);
    EXPECT_TRUE(nginx.server().log_since(mark).empty()) << "a request was made while stopping";
    for (FetchJob *job : {&first, &paused})
        platform_remove(job->tempPath.c_str());
}

// A pool that goes while pictures are under way on streams waits for them: they end complete, and
// nothing of the pool is touched after it has gone.
TEST_F(TaskH2, APoolGoesOnlyOnceItsStreamsHaveEnded) {
    NginxFixture &nginx = nginx_fixture();
    std::string bytes = pattern_bytes(300000, 41);
    nginx.put_file("h2-slow.bin", bytes);
    nginx.put_file("gif-640x480.gif", fixture_bytes("images/gif-640x480.gif"));
    DownloadTask task(DownloadOptions{});
    FetchJob first;
    std::vector<std::unique_ptr<FetchJob>> slow;
    {
        FetchPool pool(task, 2);
        first.address = url(TlsSite::http2, "gif-640x480.gif");
        first.nearPath = downloads.file("near");
        pool.submit(&first); // makes the session, so that the rest go onto streams at once
        pool.wait(&first);
        for (int i = 0; i < 6; i++) {
            slow.push_back(std::make_unique<FetchJob>());
            slow.back()->address = nginx.https_url(TlsSite::http2, "/slow/h2-slow.bin");
            slow.back()->nearPath = downloads.file("near");
            slow.back()->media = FETCH_VIDEO; // taken as it comes: no picture check
            pool.submit(slow.back().get());
        }
        EXPECT_LT(slow.back()->received.load(), static_cast<long long>(bytes.size()));
    }
    for (auto &job : slow) {
        ASSERT_EQ(job->outcome, FETCH_SAVED) << job->message;
        EXPECT_TRUE(file_bytes(job->tempPath) == bytes);
        platform_remove(job->tempPath.c_str());
    }
    platform_remove(first.tempPath.c_str());
}

} // namespace
