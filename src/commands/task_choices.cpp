/*
 * Checks the choices for a task and copies them into its options. The checks run in a fixed order,
 * contents, folder, width, then height, and the first that fails fills the refusal and ends the
 * work, so one problem is reported at a time.
 */
#include "commands/task_choices.h"

#include "base/number_text.h"
#include "base/text_keys.h"
#include "platform/fs.h"
#include "text/text.h"

namespace {

// A size box: empty gives 0, digits give their value; anything else is refused.
bool read_minimum(const std::string &box, int *value) {
    // Room for 7 characters and the ending zero: "12345678" is read as 1234567. The cut also keeps
    // the number well inside an int.
    char text[8];
    text_copy_cut(text, sizeof text, box.c_str(), box.size());
    *value = 0;
    if (text[0] == '\0') return true;
    if (!is_digits(text)) return false;
    *value = text_to_int(text);
    return true;
}

// Returns false so that a failed check can fill the refusal and leave in one statement.
bool refuse(ChoicesRefusal &refusal, TaskChoice choice, std::string message) {
    refusal = ChoicesRefusal{choice, std::move(message)};
    return false;
}

} // namespace

bool task_options_make(const TaskChoices &choices, DownloadOptions &options, ChoicesRefusal &refusal) {
    // Starting from the defaults clears what options held before. After a refusal they are only
    // partly filled.
    options = DownloadOptions{};
    options.downloadMain = choices.main;
    options.downloadColour = choices.colour;
    options.downloadDesc = choices.desc;
    options.downloadVideo = choices.video;
    options.saveAddressFile = choices.addressFile;
    options.sizeFilter = choices.sizeFilter;
    // 0 or -3 becomes 1; a larger number passes unchanged.
    options.jobs = choices.jobs < 1 ? 1 : choices.jobs;
    options.http1Only = !choices.http2;
    options.userAgent = choices.userAgent;
    if (!options.downloadMain && !options.downloadColour && !options.downloadDesc && !options.downloadVideo)
        return refuse(refusal, CHOICE_CONTENTS, "请至少选择一项下载内容");
    text_copy_cut(options.downloadFolder, sizeof options.downloadFolder, choices.folder.c_str(),
                  choices.folder.size());
    if (options.downloadFolder[0] == '\0')
        return refuse(refusal, CHOICE_FOLDER, "请选择[图片下载到]的文件夹");
    // The cut copy is tested, so the folder checked is the one the task gets.
    if (!platform_is_directory(options.downloadFolder))
        return refuse(refusal, CHOICE_FOLDER,
                      std::string("[图片下载到]的文件夹路径不存在：\n\n") + options.downloadFolder +
                          "\n\n请重新选择。");
    // Without the filter the size boxes are not read, so "abc" left in one does not stop the task.
    if (!options.sizeFilter) return true;
    if (!read_minimum(choices.minWidth, &options.minWidth))
        return refuse(refusal, CHOICE_MIN_WIDTH, "过滤最小图片的宽必须为整数");
    if (!read_minimum(choices.minHeight, &options.minHeight))
        return refuse(refusal, CHOICE_MIN_HEIGHT, "过滤最小图片的高必须为整数");
    return true;
}
