// The User-Agent travels with the task: every fetch of a task sends the one of its own options, so
// two tasks in one process never send each other's, and the window's tasks send the settings list's.
#include "download/download_task.h"
#include "download/fetch_pool.h"
#include "net/http_request_head.h"
#include "platform/fs.h"
#include "support/scripted_server.h"
#include "support/task_fixture.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string GIF = fixture_bytes("images/gif-640x480.gif");

std::string response(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A keep-alive connection that answers count requests with the picture.
ConnectionScript answering(int count) {
    ConnectionScript script;
    for (int i = 0; i < count; i++)
        script.read_request().send(response(GIF));
    return script.await_close();
}

std::string user_agent_of(const std::string &request) {
    size_t start = request.find("\r\nUser-Agent: ");
    if (start == std::string::npos) return "(none)";
    start += 14;
    return request.substr(start, request.find("\r\n", start) - start);
}

// Fetches count pictures through a pool of the task and removes what they left.
void fetch_pictures(DownloadTask &task, const ScriptedServer &server, const std::string &near, int count) {
    FetchPool pool(task, 2);
    std::vector<std::unique_ptr<FetchJob>> jobs;
    for (int i = 0; i < count; i++) {
        jobs.push_back(std::make_unique<FetchJob>());
        jobs.back()->address = server.url("/" + std::to_string(i) + ".gif");
        jobs.back()->nearPath = near;
        pool.submit(jobs.back().get());
    }
    for (auto &job : jobs) {
        pool.wait(job.get());
        EXPECT_EQ(job->outcome, FETCH_SAVED) << job->message;
        if (!job->tempPath.empty()) platform_remove(job->tempPath.c_str());
    }
}

TEST(TaskUserAgent, TwoTasksAtOnceEachSendTheirOwn) {
    const int count = 12;
    ScriptedServer server({answering(count)});
    ScratchDir folder;
    DownloadOptions first{};
    first.userAgent = "Agent/first";
    DownloadOptions second{};
    second.userAgent = "Agent/second\r\nX-Injected: 1";
    DownloadTask a(first);
    DownloadTask b(second);
    std::thread other([&] { fetch_pictures(b, server, folder.file("b"), count); });
    fetch_pictures(a, server, folder.file("a"), count);
    other.join();

    std::map<std::string, int> sent;
    for (const RecordedRequest &request : server.requests())
        sent[user_agent_of(request.bytes)]++;
    EXPECT_EQ(sent, (std::map<std::string, int>{{"Agent/first", count}, {"Agent/second", count}}));
}

class WindowTaskUserAgent : public TaskFixture {};

// Before the settings list names one (or when it names none) the built-in text is sent.
TEST_F(WindowTaskUserAgent, TheWindowsTasksSendTheSettingsListsOnceItCame) {
    ScriptedServer server({answering(1)});
    add_item({"before", {server.url("/1.gif")}, {}, {}, {}, ""});
    run_task();
    task.user_agent_set("Listed/3.0");
    add_item({"after", {server.url("/2.gif")}, {}, {}, {}, ""});
    run_task();

    std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(user_agent_of(requests[0].bytes), HTTP_DEFAULT_USER_AGENT);
    EXPECT_EQ(user_agent_of(requests[1].bytes), "Listed/3.0");
}

} // namespace
