/*
 * Turns the argument list into a CliOptions, or into one message for the first argument that
 * cannot be understood. Each argument is tried as a file name, then as a flag, then as each option
 * with a value, and what nobody claims is an unknown option. Requirements that span the whole
 * line, the folder and at least one file, are checked after the loop, so the order of arguments
 * does not matter to them.
 */
#include "cli/cli_options.h"

#include "app/version.h"

#include <cstdio>

namespace {

// An option that takes a value: the value, from "--name VALUE" or "--name=VALUE".
bool take_value(const std::vector<std::string> &args, size_t &i, const std::string &name, std::string &value,
                std::string &error, bool &matched) {
    // Two results come back: false means the value is missing and error is set, while true with
    // matched false only means that the caller should try the next name.
    const std::string &arg = args[i];
    matched = false;
    if (arg == name) {
        matched = true;
        if (i + 1 >= args.size()) {
            error = name + u8" 需要一个值";
            return false;
        }
        // Moving the caller's index keeps the value from being read as an argument of its own. The
        // next word is taken whatever it looks like, even with a leading dash.
        value = args[++i];
        return true;
    }
    // The "=" is part of the comparison, so a longer option that merely begins with name does not
    // match. "--to=/data" skips 4 + 1 characters and gives "/data"; "--to=" gives an empty value.
    if (arg.rfind(name + "=", 0) == 0) {
        matched = true;
        value = arg.substr(name.size() + 1);
    }
    return true;
}

bool take_flag(const std::string &arg, CliOptions &out) {
    // Each row names the field and the value to store, because some flags switch a default off and
    // others switch one on. Two spellings may share a field, as the help flags do.
    struct Flag {
        const char *name;
        bool *field;
        bool value;
    } flags[] = {
        {"--no-main", &out.main, false},   {"--no-colour", &out.colour, false},
        {"--no-desc", &out.desc, false},   {"--no-video", &out.video, false},
        {"--address", &out.address, true}, {"--no-desc-check", &out.descCheck, false},
        {"--strict", &out.strict, true},   {"--http1.1", &out.http2, false},
        {"--help", &out.help, true},       {"-h", &out.help, true},
        {"--version", &out.version, true},
    };
    for (const Flag &flag : flags) {
        // The whole argument must match: "--strict=1" is no flag and ends as an unknown option.
        if (arg == flag.name) {
            *flag.field = flag.value;
            return true;
        }
    }
    return false;
}

// The most digits a side may have: what the window's size boxes hold. A longer number would be cut
// there and pass as another one.
constexpr size_t SIZE_DIGITS_MAX = 7;

// false when a side is longer than SIZE_DIGITS_MAX; the task's own check refuses what is not digits.
bool split_size(const std::string &size, CliOptions &out) {
    // Cut at the first x of either case: "200x300" gives 200 and 300, "x300" an empty width, "200"
    // an empty height. With "1x2x3" the height is "2x3", left for the task's check.
    size_t x = size.find_first_of("xX");
    out.sizeFilter = true;
    out.minWidth = x == std::string::npos ? size : size.substr(0, x);
    out.minHeight = x == std::string::npos ? std::string() : size.substr(x + 1);
    return out.minWidth.size() <= SIZE_DIGITS_MAX && out.minHeight.size() <= SIZE_DIGITS_MAX;
}

// 1 to 16 plain digits.
bool parse_jobs(const std::string &text, int &jobs) {
    // The length and digit checks come before stoi, which throws on text without a number or one
    // too large for an int. "08" passes as 8; "+8" and "100" are refused here, "0" and "17" by the
    // range below.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int value = std::stoi(text);
    if (value < 1 || value > 16) return false;
    jobs = value;
    return true;
}

} // namespace

bool cli_options_parse(const std::vector<std::string> &args, CliOptions &out, std::string &error) {
    // Starts from the defaults, so nothing of an earlier parse remains. After a failure, out holds
    // what was read up to the bad argument.
    out = CliOptions{};
    bool onlyFiles = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        // A lone "-" has to be caught here, before its dash makes it look like an option. An empty
        // argument also counts as a file name.
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            out.files.push_back(arg);
            continue;
        }
        // Everything after "--" is a file name, which lets a file's name begin with a dash.
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (take_flag(arg, out)) continue;
        bool matched = false;
        std::string size;
        // A repeated option overwrites the earlier value, so the last one wins.
        if (!take_value(args, i, "--to", out.to, error, matched)) return false;
        if (matched) continue;
        if (!take_value(args, i, "--site", out.site, error, matched)) return false;
        if (matched) continue;
        if (!take_value(args, i, "--archive", out.archive, error, matched)) return false;
        if (matched) continue;
        std::string jobs;
        if (!take_value(args, i, "--jobs", jobs, error, matched)) return false;
        if (matched) {
            if (!parse_jobs(jobs, out.jobs)) {
                error = u8"--jobs 需要 1 到 16 之间的整数，而不是：" + jobs;
                return false;
            }
            continue;
        }
        if (!take_value(args, i, "--min-size", size, error, matched)) return false;
        if (matched) {
            if (!split_size(size, out)) {
                error = u8"--min-size 的宽和高需要 0 到 9999999 之间的整数，而不是：" + size;
                return false;
            }
            continue;
        }
        error = u8"未知的选项：" + arg;
        return false;
    }
    // Help and version need neither folder nor files, but a bad argument anywhere on the line has
    // already failed in the loop.
    if (out.help || out.version) return true;
    // An empty value given to --to is reported like a missing option.
    if (out.to.empty()) {
        error = u8"请用 --to 指定图片下载到的文件夹";
        return false;
    }
    if (out.files.empty()) {
        error = u8"请指定至少一个宝贝图片数据文件（- 表示标准输入）";
        return false;
    }
    return true;
}

std::string cli_usage() {
    char version[32];
    snprintf(version, sizeof version, "%0.1f", PROGRAM_VERSION);
    return std::string(u8"tamberlow-cli ") + version +
           u8" — 按宝贝图片数据批量下载宝贝图片\n"
           u8"\n"
           u8"用法: tamberlow-cli [选项] 文件...\n"
           u8"\n"
           u8"每个文件含一个或多个宝贝图片数据（数据之间用空行隔开），- 表示标准输入。文件为 UTF-8\n"
           u8"文本（不是 UTF-8 的文件按 GBK 读取）。每个宝贝下载到下载文件夹里以宝贝名称命名的文件夹。\n"
           u8"\n"
           u8"选项:\n"
           u8"  --to DIR          图片下载到的文件夹（必须已存在）\n"
           u8"  --no-main         不下载宝贝主图\n"
           u8"  --no-colour       不下载颜色分类图\n"
           u8"  --no-desc         不下载宝贝描述图\n"
           u8"  --no-video        不下载主图视频和宝贝描述视频（默认在图片之后下载）\n"
           u8"  --address         每个宝贝文件夹里保存 宝贝地址.txt\n"
           u8"  --min-size WxH    过滤宽和高都小于 W x H 像素的宝贝描述图；任一边可空，如 x300\n"
           u8"  --no-desc-check   接受没有宝贝描述图的数据（默认拒绝，与添加对话框的选项相同）\n"
           u8"  --strict          有任何数据被拒绝时不下载\n"
           u8"  --jobs N          同时下载的图片数，1 到 16（默认 8）；文件夹、命名和日志与逐张下载相同\n"
           u8"  --http1.1         不用 HTTP/2：所有图片都用 HTTP/1.1 下载（默认在 https 服务器提供时用 "
           u8"HTTP/2）\n"
           u8"  --site URL        官网地址（覆盖 TAMBERLOW_SITE）\n"
           u8"  --archive FILE    下载记录（SQLite 文件，没有时创建）：跳过记录中已全部下载的宝贝，\n"
           u8"                    并记下本次图片全部保存的宝贝\n"
           u8"  --help            显示本说明\n"
           u8"  --version         显示版本\n"
           u8"\n"
           u8"Ctrl+C 停止任务：不再开始新的图片，正在下载的图片最多再下载 10 秒，仍保存 "
           u8"宝贝地址.txt，然后显示汇总；再按一次立即结束。\n"
           u8"\n"
           u8"退出码: 0 全部图片已保存  1 部分图片下载失败  2 用法错误或没有可用的数据\n"
           u8"        3 被用户停止  4 任务中断（无法创建或写入文件）\n"
           u8"\n"
           u8"示例:\n"
           u8"  tamberlow-cli --to ~/图片 items.txt\n"
           u8"  cat *.txt | tamberlow-cli --to /data/shop --address --min-size 200x200 -\n";
}
