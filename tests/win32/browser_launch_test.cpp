// Opening a page address in the browser: the browser gets the address's normal form as one quoted
// argument, and an address that is not a plain http(s) address starts nothing at all (no shell
// "open" on the text, so no file, share, program or other scheme can be reached through it).
#include "win32/window_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> launches;

bool record_launch(const wchar_t *program, const wchar_t *parameters) {
    launches.push_back(std::wstring(program) + L" | " + parameters);
    return true;
}

// After one open: nothing started when parameters is empty; otherwise exactly one start, of a program
// (the associated browser, or Internet Explorer) given these parameters, never of the address itself.
void expect_launch(const char *address, const wchar_t *parameters) {
    if (parameters[0] == L'\0') {
        EXPECT_TRUE(launches.empty()) << address;
        return;
    }
    ASSERT_EQ(launches.size(), 1u) << address;
    std::wstring tail = std::wstring(L" | ") + parameters;
    ASSERT_GT(launches[0].size(), tail.size());
    EXPECT_EQ(launches[0].substr(launches[0].size() - tail.size()), tail);
}

TEST(BrowserLaunch, TheBrowserGetsOneQuotedCheckedAddress) {
    struct Case {
        const char *address;
        const wchar_t *parameters; // empty: nothing is started
    } cases[] = {
        {"https://item.taobao.com/item.htm?id=7", L"\"https://item.taobao.com/item.htm?id=7\""},
        {"https://h/x\" --gpu-launcher=\"cmd /c calc\" x",
         L"\"https://h/x%22%20--gpu-launcher=%22cmd%20/c%20calc%22%20x\""},
        {"HTTP://H/a b", L"\"http://h/a%20b\""},
        {"file:///C:/Windows/System32/calc.exe", L""},
        {"\\\\host\\share\\x.exe", L""},
        {"ms-settings:", L""},
        {"", L""},
    };
    set_browser_launcher(record_launch);
    for (const Case &c : cases) {
        EXPECT_EQ(browser_parameters(c.address), c.parameters) << c.address;
        launches.clear();
        open_in_browser(c.address);
        expect_launch(c.address, c.parameters);
        if (c.parameters[0] != L'\0' && launches.size() == 1) {
            std::wstring tail = std::wstring(L" | ") + c.parameters;
            EXPECT_EQ(launches[0].find(L"http"), launches[0].size() - tail.size() + 4);
        }
    }
    set_browser_launcher(nullptr);
}

// The program's own pages, which may be the shipped site's files: the browser gets the address as it
// is, quoted; an address with a quote in it (none of the program's has one) starts nothing.
TEST(BrowserLaunch, TheProgramsOwnPagesOpenAsTheyAre) {
    struct Case {
        const char *address;
        const wchar_t *parameters; // empty: nothing is started
    } cases[] = {
        {"file:///C:/Program%20Files/tamberlow/site/help.html",
         L"\"file:///C:/Program%20Files/tamberlow/site/help.html\""},
        {"http://127.0.0.1:8808/index.html", L"\"http://127.0.0.1:8808/index.html\""},
        {"file:///C:/x\" --switch", L""},
        {"", L""},
    };
    set_browser_launcher(record_launch);
    for (const Case &c : cases) {
        launches.clear();
        open_program_page_in_browser(c.address);
        expect_launch(c.address, c.parameters);
    }
    set_browser_launcher(nullptr);
}

} // namespace
