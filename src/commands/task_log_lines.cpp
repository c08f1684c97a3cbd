/*
 * Turns the events of a download task into the sentences shown to the user; nothing is kept
 * between calls, so each result depends on the arguments alone. Positions and indexes arrive
 * counted from 0 and are shown from 1, while counts are shown as they come. Given names and
 * picture addresses go through text_escape_controls before they enter a line.
 */
#include "commands/task_log_lines.h"

#include "text/text.h"

#include <cstdio>

namespace {

// By the file's kind (PictureKind).
const char *const CANNOT_CREATE[] = {
    "任务中断：无法创建新文件@1，请联系我们的客服。", "任务中断：无法创建新文件@2，请联系我们的客服。",
    "任务中断：无法创建新文件@3，请联系我们的客服。", "任务中断：无法创建新文件@4，请联系我们的客服。",
    "任务中断：无法创建新文件@5，请联系我们的客服。"};
// task_failure_message indexes the table by kind, so a table whose length no longer matches
// PICTURE_KIND_LAST stops the build instead of being read past its end.
static_assert(sizeof CANNOT_CREATE / sizeof CANNOT_CREATE[0] == PICTURE_KIND_LAST + 1);
const char DISK_FULL[] = "任务中断：无法向文件写入数据，可能是硬盘空间不足，请联系我们的客服。";
const char FOLDER_FAILED[] = "创建 [宝贝文件夹] 失败";

} // namespace

const char *picture_kind_name(PictureKind kind) {
    switch (kind) {
    case PICTURE_COLOUR:
        return "颜色分类图";
    case PICTURE_DESC:
        return "宝贝描述图";
    case PICTURE_MAIN_VIDEO:
        return "主图视频";
    case PICTURE_DESC_VIDEO:
        return "宝贝描述视频";
    case PICTURE_MAIN:
        break;
    }
    // A value outside the cases also comes out as 主图, so the snprintf callers never get a null for
    // %s.
    return "主图";
}

namespace {

// What became of one name, one reason each: the cut first (a cut name may have lost a character to "-"
// as well, which the name shown makes plain), then a reserved name, then a character replaced.
std::string name_change_words(const NameChange &change) {
    std::string given =
        (change.folder ? "宝贝名称“" : "颜色分类“") + text_escape_controls(change.given) + "”";
    const char *name = change.folder ? "文件夹名称" : "文件名";
    if (change.how & NAME_CUT) return given + "过长，" + name + "已截短为：" + change.used;
    if (change.how & NAME_RESERVED) return given + "在本系统中不能用作" + name + "，已改为：" + change.used;
    return given + "中有本系统的文件名不能使用的字符，" + name + "已改为：" + change.used;
}

} // namespace

std::string task_line_names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) {
    std::string line =
        "第 " + std::to_string(item.position + 1) + "/" + std::to_string(item.count) + " 个宝贝 ";
    // An empty list would give the bare prefix; download_item reports names only when at least one
    // changed.
    for (size_t i = 0; i < changes.size(); i++)
        line += (i > 0 ? "；" : "") + name_change_words(changes[i]);
    return line;
}

std::string task_line_picture_started(const PictureEvent &picture) {
    char line[128];
    snprintf(line, sizeof line, "正在下载第:%d/%d 个宝贝 %s %d/%d", picture.item.position + 1,
             picture.item.count, picture_kind_name(picture.kind), picture.index + 1, picture.count);
    return line;
}

std::string task_line_picture_failed(const PictureEvent &picture) {
    // snprintf keeps at most 4095 bytes; as the address comes before the message, an overlong line
    // loses the end of the message first.
    char line[4096];
    snprintf(line, sizeof line, "下载失败@%s：%s，返回的错误信息：\r\n%s", picture_kind_name(picture.kind),
             text_escape_controls(picture.address).c_str(), picture.message.c_str());
    return line;
}

std::string task_line_address_saving(const ItemEvent &item) {
    char line[128];
    snprintf(line, sizeof line, "正在保存第:%d/%d 个宝贝 地址保存到文件", item.position + 1, item.count);
    return line;
}

std::string task_line_item_finished(const ItemEvent &item) {
    char line[128];
    snprintf(line, sizeof line, "第 %d/%d 个宝贝 下载完成！", item.position + 1, item.count);
    return line;
}

std::string task_line_ended(const TaskEnd &end) {
    if (end.reason != TASK_END_FINISHED) return "任务已中止！";
    if (end.failedPictures <= 0) return "宝贝图片已下载完成。";
    return "宝贝图片已下载完成，" + std::to_string(end.failedPictures) + " 张图片下载失败。";
}

const char *task_failure_message(TaskFailure failure, PictureKind kind) {
    if (failure == TASK_FAILED_FOLDER) return FOLDER_FAILED;
    if (failure == TASK_FAILED_DISK_FULL) return DISK_FULL;
    // The kind matters only here, and must lie within 0..PICTURE_KIND_LAST.
    return CANNOT_CREATE[kind];
}
