// Names of everything the download worker writes for an item: the item folder under the download
// folder and the files inside it. Texts and paths are GBK and every path is formed into a buffer of
// OUTPUT_PATH_SIZE bytes. Names taken from outside text (titles, colour names) are cleaned so that each
// is always one plain name inside its folder, and cut on a character boundary when their system form
// would be longer than a file system name may be (a GBK name grows by half in UTF-8). A path that
// still does not fit, or that the file system could not hold, is reported as 0: a file or folder that
// cannot be created. Nothing is ever written past a buffer.
#pragma once

#include "platform/fs.h"
#include "text/file_name.h"

#include <string>

inline constexpr int OUTPUT_PATH_SIZE = PATH_MAX_GBK + 1;
using OutputPath = char[OUTPUT_PATH_SIZE];

// The extension for a picture saved from address: ".png", ".gif" or ".bmp" when the address's
// extension is that (ignoring ASCII case), otherwise ".jpg". Returns a constant text.
const char *image_extension_for(const char *address);

// The extension for a video saved from address: the address's own when it is one that videos are
// stored under (".mp4", ".mov", ".m4v", ".webm", ".flv", ".mkv", ".avi", ".wmv", ".3gp"; lower case,
// whatever the address's case), otherwise ".mp4". Returns a constant text.
const char *video_extension_for(const char *address);

// Forms the item folder path into out without touching the disk: downloadFolder, the separator and the
// cleaned title, cut to the longest name the file system takes. A title made only of dots has them
// replaced by "-"; an empty title gives the download folder itself followed by the separator. 1 on success; 0
// (out empty) when downloadFolder is empty or the path cannot name a folder (too long, or too long once
// converted).
int item_folder_path(const char *downloadFolder, const char *title, OutputPath &out);

// item_folder_path, then uses the folder when it exists or creates it with one folder-creation call
// (its parent must exist), and confirms that the folder is stored under exactly that name, so that a
// title differing only in case (on a file system that ignores case) or an 8.3 short name never opens
// another item's folder. 1 with the item folder's path in out; 0 (out empty) when it cannot be made
// or is another name's folder.
int item_folder_prepare(const char *downloadFolder, const char *title, OutputPath &out);

enum OutputFileKind : int {
    OUTPUT_MAIN_IMAGE,   // 主图-n
    OUTPUT_COLOUR_IMAGE, // 颜色分类图-0n[-colour name], two digits below 10
    OUTPUT_DESC_IMAGE,   // 宝贝描述图-0n, two digits below 10
    OUTPUT_ADDRESS_FILE, // 宝贝地址.txt (n and ext unused)
    OUTPUT_MAIN_VIDEO,   // 主图视频-n
    OUTPUT_DESC_VIDEO,   // 宝贝描述视频-0n, two digits below 10
};

// A name made from outside text, and how it differs from the text beyond the ordinary cleaning
// (FileNameChange bits).
struct NameMade {
    std::string name;
    unsigned changes;
};

// The file name, without its folder, of colour picture n (from 1) named after colourName:
// 颜色分类图-0n- (two digits below 10), the cleaned name cut so that the whole name with ext takes at
// most rules.nameMax bytes of its system form, and ext.
NameMade colour_image_name(int n, const char *ext, const char *colourName, const FileNameRules &rules = {});

// Forms the path of one output file inside itemFolder (a path from item_folder_path) into out. ext is
// one of image_extension_for's or video_extension_for's texts. colourName is used only for
// OUTPUT_COLOUR_IMAGE: null gives the form without a name, otherwise a cleaned copy of it follows the number,
// cut so that the whole file name (extension included) fits the file system's name limit. 1 on success; 0
// (out empty) when the path cannot name a file (too long, or too long once converted).
int output_file_name(OutputPath &out, const char *itemFolder, OutputFileKind kind, int n, const char *ext,
                     const char *colourName);
