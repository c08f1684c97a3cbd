// The choices of one download task, taken from the main window's controls when the task starts. The
// controls stay disabled for the whole task, so the choices cannot change under the worker.
#pragma once

#include "download/output_naming.h"

#include <string>

struct DownloadOptions {
    bool downloadMain;         // "宝贝主图"
    bool downloadColour;       // "颜色分类图"
    bool downloadDesc;         // "宝贝描述图"
    bool downloadVideo;        // "视频": the main videos and the description videos, after the pictures
    bool saveAddressFile;      // "保存宝贝地址": 宝贝地址.txt in every item folder
    bool sizeFilter;           // "过滤宝贝描述图片尺寸小于："
    int minWidth;              // pixels; 0 = no width minimum
    int minHeight;             // pixels; 0 = no height minimum
    OutputPath downloadFolder; // "图片下载到：", GBK, without a trailing separator
    int jobs;                  // pictures fetched at once, 1..DOWNLOAD_JOBS_MAX; 0: DOWNLOAD_JOBS_DEFAULT
    bool http1Only;            // never HTTP/2: every picture over HTTP/1.1 ("--http1.1")
    std::string userAgent;     // the User-Agent every fetch of the task sends; empty: the default
};

inline constexpr int DOWNLOAD_JOBS_DEFAULT = 8;
inline constexpr int DOWNLOAD_JOBS_MAX = 16;

// The task's number of pictures at once: options.jobs within 1..DOWNLOAD_JOBS_MAX, the default for 0.
inline int download_jobs(const DownloadOptions &options) {
    if (options.jobs <= 0) return DOWNLOAD_JOBS_DEFAULT;
    return options.jobs > DOWNLOAD_JOBS_MAX ? DOWNLOAD_JOBS_MAX : options.jobs;
}
