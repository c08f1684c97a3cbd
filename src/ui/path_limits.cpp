#include "ui/path_limits.h"

#include "platform/fs.h"

#include <cstdio>

namespace {

std::string too_long(const char *what, const std::string &path) {
    // The limit is in bytes of the program's GB18030 texts: the count and the hint say bytes, as an
    // emoji or a rare character takes four of them where a Chinese character takes two.
    char head[160];
    snprintf(head, sizeof head, "%s路径长度不能大于 %d 字节！\n\n当前%s路径长度：%d 字节\n", what,
             PATH_MAX_GBK, what, static_cast<int>(path.size()));
    char tail[320];
    snprintf(tail, sizeof tail,
             "\n\n解决方案：修改%s路径，使其长度不超过 %d 字节。\n\n提示：一个英文字母或数字占 1 字节，"
             "一个汉字占 2 字节，表情符号和部分生僻字占 4 字节。",
             what, PATH_MAX_GBK);
    return head + path + tail;
}

} // namespace

std::string folder_path_refusal(const std::string &gbkFolder) {
    if (gbkFolder.size() <= static_cast<size_t>(PATH_MAX_GBK)) return std::string();
    return too_long("文件夹", gbkFolder);
}

std::string save_path_refusal(const std::string &gbkPath) {
    size_t separator = gbkPath.rfind(PATH_SEPARATOR);
    // The name starts after the separator; a folder whose name offset passes the limit cannot hold it.
    if (separator != std::string::npos && separator + 1 > static_cast<size_t>(PATH_MAX_GBK))
        return too_long("文件夹", gbkPath.substr(0, separator));
    if (gbkPath.size() > static_cast<size_t>(PATH_MAX_GBK)) return too_long("文件", gbkPath);
    return std::string();
}

std::string missing_folder_message(const std::string &gbkTyped) {
    return "文件夹 '" + gbkTyped + "' 不存在";
}

const char *path_message_caption() {
    return "提示";
}
