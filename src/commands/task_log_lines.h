// The words of a download task's report, made from its events once for every front end: the log
// lines the window's log pane shows (and the terminal program prints), and the messages of a failure
// that ends the task. Texts are GBK, without the log pane's time stamp.
#pragma once

#include "download/task_events.h"

#include <string>

// The kind's name in log lines: "主图", "颜色分类图" or "宝贝描述图".
const char *picture_kind_name(PictureKind kind);

// "第 1/2 个宝贝 " and what became of each name the file system could not take as it was, joined by
// "；": "宝贝名称“TITLE”过长，文件夹名称已截短为：NAME",
// "颜色分类“COLOUR”在本系统中不能用作文件名，已改为：NAME",
// "…中有本系统的文件名不能使用的字符，文件名已改为：NAME". The given texts' control bytes are shown escaped.
std::string task_line_names_changed(const ItemEvent &item, const std::vector<NameChange> &changes);
// "正在下载第:1/2 个宝贝 主图 1/3"
std::string task_line_picture_started(const PictureEvent &picture);
// "下载失败@主图：ADDRESS，返回的错误信息：" CR LF and the error's message; the address's control
// bytes are shown escaped.
std::string task_line_picture_failed(const PictureEvent &picture);
// "正在保存第:1/2 个宝贝 地址保存到文件"
std::string task_line_address_saving(const ItemEvent &item);
// "第 1/2 个宝贝 下载完成！"
std::string task_line_item_finished(const ItemEvent &item);
// The last line: "宝贝图片已下载完成。" when every item was gone through (with "，N 张图片下载失败" before
// its full stop when pictures failed), "任务已中止！" otherwise.
std::string task_line_ended(const TaskEnd &end);

// What a failure that ends the task tells the user (an error box in the window).
const char *task_failure_message(TaskFailure failure, PictureKind kind);
