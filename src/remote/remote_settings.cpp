#include "remote/remote_settings.h"

#include "app/digest.h"
#include "app/scrambled.h"
#include "app/site.h"
#include "app/version.h"
#include "net/http_request.h"
#include "platform/fs.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The list's place on the site, and the query that names this copy: version, digest of the executable.
constexpr Scrambled SETTINGS_PATH("/zodirore/settings.txt");
constexpr Scrambled SETTINGS_QUERY("?v=%0.1f&id=%s");
constexpr Scrambled FAILURE_MESSAGE("无法获取程序设置，请检查网络连接后重新运行本程序。");
// Said around the path of a settings file that cannot be read.
constexpr Scrambled FILE_FAILURE_HEAD("无法读取程序设置文件：\n");
constexpr Scrambled
    FILE_FAILURE_TAIL("\n\n请把下载的软件完整解压（程序旁边要有 site 文件夹）后重新运行本程序。");
constexpr Scrambled UPDATE_QUESTION("宝贝图片下载助手有新版本了，是否现在打开官网查看？");
constexpr Scrambled UPDATE_PAGE("/index.html#download");
constexpr Scrambled RETIRED_MESSAGE("本版本已停止使用，请到官网下载最新版本。");
constexpr Scrambled RETIRED_PAGE("/index.html");

using ResultOwner = std::unique_ptr<HttpResult, decltype(&http_result_free)>;

// The list from the file at path: the whole file, as the service would answer it. False when the
// file is missing or cannot be read to its end.
bool read_list_file(const std::string &path, std::string &body) {
    PlatformFile file(platform_fopen(path.c_str(), "rb"));
    if (!file) return false;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file.get())) > 0)
        body.append(chunk, got);
    return ferror(file.get()) == 0;
}

// The list's body from the site: its file when the site is a folder, the service's answer otherwise.
// False when there is no answer; failure then holds what to tell the user.
bool fetch_list(std::string &body, std::string &failure) {
    std::string folder;
    if (site_local_folder(folder)) {
        std::string path = folder + SETTINGS_PATH.text();
        if (read_list_file(path, body)) return true;
        failure = FILE_FAILURE_HEAD.text() + path + FILE_FAILURE_TAIL.text();
        return false;
    }
    failure = FAILURE_MESSAGE.text();
    std::string address = remote_settings_address();
    ResultOwner result(http_request(address.c_str(), nullptr, nullptr, 1, 0, nullptr), http_result_free);
    if (!result->success) return false;
    body.assign(result->body != nullptr ? result->body : "",
                result->body != nullptr ? result->bodyLength : 0);
    return true;
}

// The status's verdict: "1" and "2" exactly; every other status, "01" and "1 " included, says nothing.
void judge_status(const char *status, SettingsVerdict &verdict) {
    if (strcmp(status, "1") == 0) {
        verdict.status = SETTINGS_NEW_VERSION;
        verdict.message = UPDATE_QUESTION.text();
        verdict.page = site_address(UPDATE_PAGE.text().c_str());
    } else if (strcmp(status, "2") == 0) {
        verdict.status = SETTINGS_RETIRED;
        verdict.message = RETIRED_MESSAGE.text();
        verdict.page = site_address(RETIRED_PAGE.text().c_str());
    }
}

} // namespace

void remote_settings_read(const char *body, int length, RemoteSettings *out) {
    memset(out, 0, sizeof *out);
    std::string raw(body, length > 0 ? static_cast<size_t>(length) : 0);
    int convertedLength = 0;
    char *converted = utf8_to_gbk(raw.c_str(), &convertedLength);
    std::string list = converted != nullptr ? std::string(converted) : raw;
    free(converted);

    char *cursor = list.data();
    for (int position = 0; position <= REMOTE_LAST_POSITION; position++) {
        char *field = text_next_field(&cursor, "^");
        if (field == nullptr) break;
        if (position == 0) text_copy_cut(out->status, REMOTE_STATUS_SIZE, field, strlen(field));
        if (position == 23) text_copy_cut(out->userAgent, REMOTE_USER_AGENT_SIZE, field, strlen(field));
    }
}

std::string remote_settings_address() {
    std::string format = SETTINGS_QUERY.text();
    int needed = snprintf(nullptr, 0, format.c_str(), PROGRAM_VERSION, programDigest);
    std::string query(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    snprintf(query.data(), query.size() + 1, format.c_str(), PROGRAM_VERSION, programDigest);
    return site_base_address() + SETTINGS_PATH.text() + query;
}

SettingsVerdict remote_settings_fetch() {
    SettingsVerdict verdict;
    std::string body;
    if (!fetch_list(body, verdict.message)) {
        verdict.status = SETTINGS_NO_ANSWER;
        return verdict;
    }
    verdict.message.clear();
    RemoteSettings settings;
    remote_settings_read(body.data(), static_cast<int>(body.size()), &settings);
    verdict.userAgent = settings.userAgent;
    judge_status(settings.status, verdict);
    return verdict;
}
