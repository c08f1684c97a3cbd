// The choices a download task starts from, as a person gives them (the window's check boxes and
// boxes, or the terminal program's options), and the check that turns them into the task's options.
// A function over data: the window shows a refusal in a message box and moves the focus to the
// choice concerned; the terminal program prints it.
#pragma once

#include "download/download_options.h"

#include <string>

struct TaskChoices {
    bool main = true;         // "宝贝主图"
    bool colour = true;       // "颜色分类图"
    bool desc = true;         // "宝贝描述图"
    bool video = true;        // "视频"
    bool addressFile = false; // "保存宝贝地址"
    bool sizeFilter = false;  // "过滤宝贝描述图片尺寸小于："
    std::string folder;       // "图片下载到：" (GBK), as typed
    std::string minWidth;     // the size filter's two boxes, as typed
    std::string minHeight;
    int jobs = DOWNLOAD_JOBS_DEFAULT; // below 1 counts as 1; download_jobs caps it
    bool http2 = true;                // false keeps every picture on HTTP/1.1
    std::string userAgent;            // the settings list's User-Agent; empty: the default
};

// The choice a refusal is about.
enum TaskChoice : int { CHOICE_CONTENTS, CHOICE_FOLDER, CHOICE_MIN_WIDTH, CHOICE_MIN_HEIGHT };

struct ChoicesRefusal {
    TaskChoice choice;
    std::string message; // GBK, what is wrong and what to do
};

// Fills options from the choices. false, with the refusal, when they cannot start a task: no content
// chosen, no folder or one that does not exist, or (with the size filter) a box that is neither empty
// nor digits within its first 7 bytes (empty counts as 0). The folder and the boxes are cut to their
// capacities first.
bool task_options_make(const TaskChoices &choices, DownloadOptions &options, ChoicesRefusal &refusal);
