/*
 * Points TAMBERLOW_SITE at a scripted server or at a folder on disk, calls remote_settings_fetch
 * and checks the SettingsVerdict it returns: status, message, page and User-Agent. Both kinds of
 * site must lead to the same verdicts, and a list that can't be had becomes SETTINGS_NO_ANSWER.
 * The environment variable and programDigest are shared by the whole process, so the fixtures set
 * them before each test and reset them afterwards. The last test runs the start-up thread's
 * function on a FakeUi to see what is done with a verdict.
 */
#include "app/digest.h"
#include "app/site.h"
#include "commands/startup.h"
#include "commands/window_task.h"
#include "net/http_request.h"
#include "net/http_request_head.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "remote/remote_settings.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"
#include "support/scripted_server.h"
#include "support/settings_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// 32 characters, so programDigest needs room for 33 with the terminator that strcpy adds.
const char DIGEST[] = "00112233445566778899AABBCCDDEEFF";

// size() counts bytes, not characters, which is what Content-Length needs for the lists holding
// UTF-8 or GBK text.
std::string ok_response(const std::string &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Answers the settings request with response, then one more request (the "next request" whose
// User-Agent the tests look at).
ConnectionScript answering(const std::string &response) {
    return ConnectionScript()
        .read_request()
        .send(response)
        .read_request()
        .send(ok_response("x"))
        .await_close();
}

std::string user_agent_line(const std::string &request) {
    // The leading line break makes the name match only at the start of a header line.
    size_t start = request.find("\r\nUser-Agent: ");
    if (start == std::string::npos) return "(none)";
    // Skips the line break that was matched, so the search below finds the end of this line and
    // not its beginning.
    start += 2;
    return request.substr(start, request.find("\r\n", start) - start);
}

class RemoteSettingsFetch : public ::testing::Test {
  protected:
    void SetUp() override { strcpy(programDigest, DIGEST); }
    void TearDown() override {
        platform_setenv("TAMBERLOW_SITE", nullptr);
        programDigest[0] = '\0';
    }

    // The site address is passed without a path; the fetch adds /zodirore/settings.txt and its
    // query itself.
    SettingsVerdict fetch_from(ScriptedServer &server) {
        platform_setenv("TAMBERLOW_SITE", server.url("").c_str());
        return remote_settings_fetch();
    }

    // The User-Agent line of a request sent after the fetch.
    std::string next_user_agent(ScriptedServer &server) {
        HttpResult *next = http_request(server.url("/next").c_str(), nullptr, nullptr, 1, 0, nullptr);
        // EXPECT lets the function go on after a failure, so the result is still freed.
        EXPECT_TRUE(next->success);
        http_result_free(next);
        std::vector<RecordedRequest> requests = server.requests();
        return requests.empty() ? "(none)" : user_agent_line(requests.back().bytes);
    }
};

TEST_F(RemoteSettingsFetch, StatusZeroSaysNothingAndTheRequestNamesVersionAndDigest) {
    ScriptedServer server({answering(ok_response("0"))});
    SettingsVerdict verdict = fetch_from(server);
    EXPECT_EQ(verdict.status, SETTINGS_GO_ON);
    EXPECT_EQ(verdict.message, "");
    EXPECT_EQ(verdict.page, "");
    EXPECT_EQ(verdict.userAgent, "");
    std::string request = server.request(0);
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET /zodirore/settings.txt?v=8.0&id=" + std::string(DIGEST) + " HTTP/1.1");
}

// The verdict is only read: the list's User-Agent is the caller's to apply.
TEST_F(RemoteSettingsFetch, StatusesAndUserAgentsBecomeTheVerdict) {
    // The status field must match exactly: "01", "1 " and " 2" are neither trimmed nor read as
    // numbers, so they go on like "0". Positions count from zero, so a list of 24 fields ends with
    // the User-Agent at position 23. An empty page here means that none is expected.
    const struct {
        const char *label;
        std::string list;
        SettingsStatus status;
        std::string page; // after the site's address
        std::string userAgent;
    } cases[] = {
        {"1 asks about the download part", "1", SETTINGS_NEW_VERSION, "/index.html#download", ""},
        {"1 with more fields", "1^x", SETTINGS_NEW_VERSION, "/index.html#download", ""},
        {"2 retires this copy", settings_list(24, "2", "Retired/2.0"), SETTINGS_RETIRED, "/index.html",
         "Retired/2.0"},
        {"01", settings_list(24, "01", ""), SETTINGS_GO_ON, "", ""},
        {"1 and a space", settings_list(24, "1 ", ""), SETTINGS_GO_ON, "", ""},
        {"empty status", settings_list(24, "", ""), SETTINGS_GO_ON, "", ""},
        {"3", settings_list(24, "3", ""), SETTINGS_GO_ON, "", ""},
        {"a space and 2", settings_list(24, " 2", ""), SETTINGS_GO_ON, "", ""},
        {"forty fields still give position 23", settings_list(40, "0", "Agent/40 (list)"), SETTINGS_GO_ON, "",
         "Agent/40 (list)"},
        {"empty position 23", settings_list(30, "0", ""), SETTINGS_GO_ON, "", ""},
        {"a body that is not UTF-8 is used unconverted", settings_list(24, "0", "Agent\xC4\xE3\xFF"),
         SETTINGS_GO_ON, "", "Agent\xC4\xE3\xFF"},
        {"UTF-8 becomes GBK", settings_list(24, "0", u8"代理/1"), SETTINGS_GO_ON, "", "代理/1"},
    };
    for (const auto &c : cases) {
        // Each case gets its own server, so its script starts again at the settings reply.
        ScriptedServer server({answering(ok_response(c.list))});
        SettingsVerdict verdict = fetch_from(server);
        EXPECT_EQ(verdict.status, c.status) << c.label;
        EXPECT_EQ(verdict.page, c.page.empty() ? "" : server.url(c.page)) << c.label;
        // A message is present exactly when the status is something other than SETTINGS_GO_ON.
        EXPECT_EQ(verdict.message.empty(), c.status == SETTINGS_GO_ON) << c.label;
        // In the UTF-8 case the list is a u8 literal but the expected text is a plain one, so the
        // two agree only when the compiler's execution character set is GBK.
        EXPECT_EQ(verdict.userAgent, c.userAgent) << c.label;
        EXPECT_EQ(next_user_agent(server), "User-Agent: " + std::string(HTTP_DEFAULT_USER_AGENT)) << c.label;
    }
}

// A failed fetch still carries a message for the user, but no page and no User-Agent, so nothing
// half-read can be acted on.
void expect_no_answer(const SettingsVerdict &verdict) {
    EXPECT_EQ(verdict.status, SETTINGS_NO_ANSWER);
    EXPECT_FALSE(verdict.message.empty());
    EXPECT_EQ(verdict.page, "");
    EXPECT_EQ(verdict.userAgent, "");
}

// The reply is complete and its body is empty. An empty status in a 200 reply means
// SETTINGS_GO_ON, so the 404 itself has to make the difference.
TEST_F(RemoteSettingsFetch, NotFoundIsNoAnswer) {
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                               .close()});
    expect_no_answer(fetch_from(server));
}

TEST_F(RemoteSettingsFetch, UnreachableServiceIsNoAnswer) {
    std::string site;
    {
        ScriptedServer gone({ConnectionScript().close()});
        // The address is copied out while the server still exists, since its port is known only
        // from the server.
        site = gone.url("");
    } // stopped: nothing listens on its port any more
    platform_setenv("TAMBERLOW_SITE", site.c_str());
    expect_no_answer(remote_settings_fetch());
}

// The site as a folder on disk (the shipped one, or a copy named by a file: address): the list is
// its file zodirore/settings.txt, and it acts exactly as the service's answer would.
class RemoteSettingsFromFolder : public ::testing::Test {
  protected:
    // Only the folder is made here, not the list, so a test that skips write_list sees a site
    // without one.
    void SetUp() override {
        platform_mkdir(copy.file("zodirore").c_str());
        site = file_address_of(copy.path());
        platform_setenv("TAMBERLOW_SITE", site.c_str());
    }
    void TearDown() override { platform_setenv("TAMBERLOW_SITE", nullptr); }
    void write_list(const std::string &list) {
        // Binary mode keeps the bytes as given; text mode on Windows would turn the "\n" of one
        // case into "\r\n".
        FILE *file = platform_fopen(copy.file("zodirore/settings.txt").c_str(), "wb");
        // ASSERT leaves only write_list, not the calling test, which then goes on with whatever
        // list is there.
        ASSERT_NE(file, nullptr);
        fwrite(list.data(), 1, list.size(), file);
        fclose(file);
    }
    ScratchDir copy;
    std::string site;
};

TEST_F(RemoteSettingsFromFolder, StatusAndUserAgentAreReadAsTheServicesAnswer) {
    const struct {
        const char *label;
        std::string list;
        SettingsStatus status;
        std::string page;
        std::string userAgent;
    } cases[] = {
        {"0 with a User-Agent", settings_list(24, "0", "Shipped/1.0"), SETTINGS_GO_ON, "", "Shipped/1.0"},
        {"0 alone", "0", SETTINGS_GO_ON, "", ""},
        {"1 asks about the home page's download part", settings_list(24, "1", ""), SETTINGS_NEW_VERSION,
         "/index.html#download", ""},
        {"2 with a User-Agent", settings_list(30, "2", "Retired/2.0"), SETTINGS_RETIRED, "/index.html",
         "Retired/2.0"},
        {"a line break after the status is part of it", "1\n", SETTINGS_GO_ON, "", ""},
    };
    for (const auto &c : cases) {
        // Opening with "wb" empties the file first, so the short list "0" keeps nothing of the
        // longer one before it.
        write_list(c.list);
        SettingsVerdict verdict = remote_settings_fetch();
        EXPECT_EQ(verdict.status, c.status) << c.label;
        EXPECT_EQ(verdict.page, c.page.empty() ? "" : site + c.page) << c.label;
        EXPECT_EQ(verdict.userAgent, c.userAgent) << c.label;
    }
}

// The message names the file, so the user knows what is missing.
TEST_F(RemoteSettingsFromFolder, AMissingOrUnreadableListIsNoAnswer) {
    // This check has to come first, because the steps below put a folder at the list's path and
    // then move the site elsewhere.
    SettingsVerdict missing = remote_settings_fetch(); // no file at all
    expect_no_answer(missing);
    EXPECT_NE(missing.message.find(copy.file("zodirore/settings.txt")), std::string::npos) << missing.message;
    platform_mkdir(copy.file("zodirore/settings.txt").c_str()); // a folder where the file should be
    expect_no_answer(remote_settings_fetch());
    // Here the site folder itself is missing, and the message must still give the full path of the
    // list.
    platform_setenv("TAMBERLOW_SITE", file_address_of(copy.file("nothing-here")).c_str());
    SettingsVerdict noSite = remote_settings_fetch();
    expect_no_answer(noSite);
    EXPECT_NE(noSite.message.find(copy.file("nothing-here/zodirore/settings.txt")), std::string::npos);
}

// The list the programs ship with lets start-up go on quietly with the built-in User-Agent.
TEST_F(RemoteSettingsFromFolder, TheShippedListSaysNothing) {
    // Replaces the scratch folder's address from SetUp with the site folder in the source tree.
    // Giving that list another status or a User-Agent makes this test fail.
    platform_setenv("TAMBERLOW_SITE", file_address_of(std::string(TAMBERLOW_SOURCE_DIR) + "/site").c_str());
    SettingsVerdict verdict = remote_settings_fetch();
    EXPECT_EQ(verdict.status, SETTINGS_GO_ON);
    EXPECT_EQ(verdict.userAgent, "");
}

// The window's start-up thread hands the list's User-Agent to the window's tasks before it shows the
// verdict, so a task started while the message is open sends it already.
TEST_F(RemoteSettingsFromFolder, TheStartUpThreadKeepsTheUserAgentForTasksThenShowsTheVerdict) {
    write_list(settings_list(24, "2", "Retired/2.0"));
    FakeUi ui;
    WindowTask task;
    // Called directly, so it runs on the test's own thread and is finished before the checks
    // below.
    EXPECT_EQ(startup_thread_run(ui, task), 0);
    EXPECT_EQ(task.user_agent(), "Retired/2.0");
    // Asserted because the next line indexes the first message.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_INFORMATION);
    // Comparing whole vectors also proves that the page was opened once and, below, that quitting
    // was asked for once, with code 0.
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{site + "/index.html"});
    EXPECT_EQ(ui.quitCodes, std::vector<int>{0});
}

} // namespace
