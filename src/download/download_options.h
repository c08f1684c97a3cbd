// The choices of one download task, taken from the main window's controls when the task starts. The
// controls stay disabled for the whole task, so the choices cannot change under the worker.
#pragma once

#include "download/output_naming.h"

struct DownloadOptions {
    bool downloadMain;         // "宝贝主图"
    bool downloadColour;       // "颜色分类图"
    bool downloadDesc;         // "宝贝描述图"
    bool saveAddressFile;      // "保存宝贝地址": 宝贝地址.txt in every item folder
    bool sizeFilter;           // "过滤宝贝描述图片尺寸小于："
    int minWidth;              // pixels; 0 = no width minimum
    int minHeight;             // pixels; 0 = no height minimum
    OutputPath downloadFolder; // "图片下载到：", GBK, without a trailing separator
};
