#include "app/digest.h"
#include "app/site.h"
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

const char DIGEST[] = "00112233445566778899AABBCCDDEEFF";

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
    size_t start = request.find("\r\nUser-Agent: ");
    if (start == std::string::npos) return "(none)";
    start += 2;
    return request.substr(start, request.find("\r\n", start) - start);
}

class RemoteSettingsFetch : public ::testing::Test {
  protected:
    void SetUp() override {
        http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
        strcpy(programDigest, DIGEST);
    }
    void TearDown() override {
        platform_setenv("TAMBERLOW_SITE", nullptr);
        programDigest[0] = '\0';
        http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
    }

    // Runs the fetch against a server that answers with response; returns the fetch's result.
    int fetch_from(ScriptedServer &server) {
        platform_setenv("TAMBERLOW_SITE", server.url("").c_str());
        return remote_settings_fetch(ui);
    }

    // The User-Agent line of a request sent after the fetch.
    std::string next_user_agent(ScriptedServer &server) {
        HttpResult *next = http_request(server.url("/next").c_str(), nullptr, nullptr, 1, 0, nullptr);
        EXPECT_TRUE(next->success);
        http_result_free(next);
        std::vector<RecordedRequest> requests = server.requests();
        return requests.empty() ? "(none)" : user_agent_line(requests.back().bytes);
    }

    FakeUi ui;
};

TEST_F(RemoteSettingsFetch, StatusZeroAsksNothingAndTheRequestNamesVersionAndDigest) {
    ScriptedServer server({answering(ok_response("0"))});
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.openedPages.empty());
    EXPECT_TRUE(ui.quitCodes.empty());
    std::string request = server.request(0);
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET /zodirore/settings.txt?v=8.0&id=" + std::string(DIGEST) + " HTTP/1.1");
    EXPECT_EQ(next_user_agent(server), "User-Agent: " + std::string(HTTP_DEFAULT_USER_AGENT));
}

TEST_F(RemoteSettingsFetch, StatusOneAnsweredYesOpensTheSiteAndStartUpGoesOn) {
    ScriptedServer server({answering(ok_response("1"))});
    ui.messageAnswers.push_back(UI_ANSWER_YES);
    EXPECT_EQ(fetch_from(server), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].owner, UI_MAIN_WINDOW);
    EXPECT_EQ(ui.messages[0].caption, "提示");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_QUESTION);
    EXPECT_EQ(ui.messages[0].buttons, UI_BUTTONS_YES_NO);
    EXPECT_FALSE(ui.messages[0].text.empty());
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{server.url("/index.html#download")});
    EXPECT_TRUE(ui.quitCodes.empty());
}

TEST_F(RemoteSettingsFetch, StatusOneAnsweredNoOpensNothing) {
    ScriptedServer server({answering(ok_response("1^x"))});
    ui.messageAnswers.push_back(UI_ANSWER_NO);
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.openedPages.empty());
    EXPECT_TRUE(ui.quitCodes.empty());
}

TEST_F(RemoteSettingsFetch, StatusTwoAppliesTheUserAgentThenEndsTheProgramWithZero) {
    ScriptedServer server({answering(ok_response(settings_list(24, "2", "Retired/2.0")))});
    EXPECT_EQ(fetch_from(server), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].owner, UI_MAIN_WINDOW);
    EXPECT_EQ(ui.messages[0].caption, "提示");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_INFORMATION);
    EXPECT_EQ(ui.messages[0].buttons, UI_BUTTONS_OK);
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{server.url("/index.html")});
    EXPECT_EQ(ui.quitCodes, std::vector<int>{0});
    EXPECT_EQ(next_user_agent(server), "User-Agent: Retired/2.0");
}

TEST_F(RemoteSettingsFetch, OtherStatusesDoNothing) {
    for (const char *status : {"01", "1 ", "", "3", " 2"}) {
        ScriptedServer server({answering(ok_response(settings_list(24, status, "")))});
        FakeUi fresh;
        platform_setenv("TAMBERLOW_SITE", server.url("").c_str());
        EXPECT_EQ(remote_settings_fetch(fresh), 1) << '"' << status << '"';
        EXPECT_TRUE(fresh.messages.empty()) << '"' << status << '"';
        EXPECT_TRUE(fresh.quitCodes.empty()) << '"' << status << '"';
    }
}

TEST_F(RemoteSettingsFetch, FortyFieldsStillApplyPositionTwentyThree) {
    ScriptedServer server({answering(ok_response(settings_list(40, "0", "Agent/40 (list)")))});
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_EQ(next_user_agent(server), "User-Agent: Agent/40 (list)");
}

TEST_F(RemoteSettingsFetch, EmptyPositionTwentyThreeKeepsTheDefault) {
    http_set_user_agent("Earlier/1.0");
    ScriptedServer server({answering(ok_response(settings_list(30, "0", "")))});
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_EQ(next_user_agent(server), "User-Agent: Earlier/1.0");
}

TEST_F(RemoteSettingsFetch, BodyThatIsNotUtf8IsUsedUnconverted) {
    ScriptedServer server({answering(ok_response(settings_list(24, "0", "Agent\xC4\xE3\xFF")))});
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_EQ(next_user_agent(server), "User-Agent: Agent\xC4\xE3\xFF");
}

TEST_F(RemoteSettingsFetch, Utf8UserAgentIsSentAsGbk) {
    ScriptedServer server({answering(ok_response(settings_list(24, "0", u8"代理/1")))});
    EXPECT_EQ(fetch_from(server), 1);
    EXPECT_EQ(next_user_agent(server), "User-Agent: 代理/1"); // this literal is GBK
}

void expect_failure_path(const FakeUi &ui, int result) {
    EXPECT_EQ(result, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].owner, UI_MAIN_WINDOW);
    EXPECT_EQ(ui.messages[0].caption, "提示");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_ERROR);
    EXPECT_FALSE(ui.messages[0].text.empty());
    EXPECT_TRUE(ui.openedPages.empty());
    EXPECT_EQ(ui.quitCodes, std::vector<int>{-1});
}

TEST_F(RemoteSettingsFetch, NotFoundEndsTheProgramWithMinusOne) {
    ScriptedServer server({ConnectionScript()
                               .read_request()
                               .send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                               .close()});
    expect_failure_path(ui, fetch_from(server));
}

TEST_F(RemoteSettingsFetch, UnreachableServiceEndsTheProgramWithMinusOne) {
    std::string site;
    {
        ScriptedServer gone({ConnectionScript().close()});
        site = gone.url("");
    } // stopped: nothing listens on its port any more
    platform_setenv("TAMBERLOW_SITE", site.c_str());
    expect_failure_path(ui, remote_settings_fetch(ui));
}

// The site as a folder on disk (the shipped one, or a copy named by a file: address): the list is
// its file zodirore/settings.txt, and it acts exactly as the service's answer would.
class RemoteSettingsFromFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
        platform_mkdir(copy.file("zodirore").c_str());
        site = file_address_of(copy.path());
        platform_setenv("TAMBERLOW_SITE", site.c_str());
    }
    void TearDown() override {
        platform_setenv("TAMBERLOW_SITE", nullptr);
        http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
    }
    void write_list(const std::string &list) {
        FILE *file = platform_fopen(copy.file("zodirore/settings.txt").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(list.data(), 1, list.size(), file);
        fclose(file);
    }
    std::string user_agent() {
        char text[HTTP_USER_AGENT_SIZE];
        http_user_agent_copy(text);
        return text;
    }

    ScratchDir copy;
    std::string site;
    FakeUi ui;
};

TEST_F(RemoteSettingsFromFolder, StatusAndUserAgentActAsTheServicesAnswer) {
    const struct {
        const char *label;
        std::string list;
        int answer; // to a question, when one is asked
        int result;
        std::vector<UiIcon> icons; // of the message boxes shown
        std::vector<std::string> pages;
        std::vector<int> quitCodes;
        std::string userAgent;
    } cases[] = {
        {"0 with a User-Agent", settings_list(24, "0", "Shipped/1.0"), 0, 1, {}, {}, {}, "Shipped/1.0"},
        {"0 alone keeps the built-in User-Agent", "0", 0, 1, {}, {}, {}, HTTP_DEFAULT_USER_AGENT},
        {"1 answered Yes opens the home page's download part",
         settings_list(24, "1", ""),
         UI_ANSWER_YES,
         1,
         {UI_ICON_QUESTION},
         {"/index.html#download"},
         {},
         HTTP_DEFAULT_USER_AGENT},
        {"1 answered No opens nothing",
         "1",
         UI_ANSWER_NO,
         1,
         {UI_ICON_QUESTION},
         {},
         {},
         HTTP_DEFAULT_USER_AGENT},
        {"2 applies the User-Agent, tells, opens the home page and ends with 0",
         settings_list(30, "2", "Retired/2.0"),
         0,
         0,
         {UI_ICON_INFORMATION},
         {"/index.html"},
         {0},
         "Retired/2.0"},
        {"a line break after the status is part of it", "1\n", 0, 1, {}, {}, {}, HTTP_DEFAULT_USER_AGENT},
    };
    for (const auto &c : cases) {
        write_list(c.list);
        FakeUi fresh;
        if (c.answer != 0) fresh.messageAnswers.push_back(c.answer);
        EXPECT_EQ(remote_settings_fetch(fresh), c.result) << c.label;
        std::vector<UiIcon> icons;
        for (const auto &message : fresh.messages) {
            icons.push_back(message.icon);
            EXPECT_EQ(message.caption, "提示") << c.label;
            EXPECT_EQ(message.owner, UI_MAIN_WINDOW) << c.label;
        }
        EXPECT_EQ(icons, c.icons) << c.label;
        std::vector<std::string> pages;
        for (const std::string &page : c.pages)
            pages.push_back(site + page);
        EXPECT_EQ(fresh.openedPages, pages) << c.label;
        EXPECT_TRUE(fresh.openedAddresses.empty()) << c.label;
        EXPECT_EQ(fresh.quitCodes, c.quitCodes) << c.label;
        EXPECT_EQ(user_agent(), c.userAgent) << c.label;
        http_set_user_agent(HTTP_DEFAULT_USER_AGENT);
    }
}

// The message names the file, so the user knows what is missing.
TEST_F(RemoteSettingsFromFolder, AMissingOrUnreadableListIsNoAnswer) {
    auto names_file = [](const FakeUi &fakeUi, const std::string &file) {
        return !fakeUi.messages.empty() && fakeUi.messages[0].text.find(file) != std::string::npos;
    };
    expect_failure_path(ui, remote_settings_fetch(ui)); // no file at all
    EXPECT_TRUE(names_file(ui, copy.file("zodirore/settings.txt")));
    FakeUi unreadable;
    platform_mkdir(copy.file("zodirore/settings.txt").c_str()); // a folder where the file should be
    expect_failure_path(unreadable, remote_settings_fetch(unreadable));
    FakeUi noSite;
    platform_setenv("TAMBERLOW_SITE", file_address_of(copy.file("nothing-here")).c_str());
    expect_failure_path(noSite, remote_settings_fetch(noSite));
    EXPECT_TRUE(names_file(noSite, copy.file("nothing-here/zodirore/settings.txt")));
}

// The list the programs ship with lets start-up go on quietly with the built-in User-Agent.
TEST_F(RemoteSettingsFromFolder, TheShippedListAsksNothing) {
    platform_setenv("TAMBERLOW_SITE", file_address_of(std::string(TAMBERLOW_SOURCE_DIR) + "/site").c_str());
    EXPECT_EQ(remote_settings_fetch(ui), 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.quitCodes.empty());
    EXPECT_EQ(user_agent(), HTTP_DEFAULT_USER_AGENT);
}

} // namespace
