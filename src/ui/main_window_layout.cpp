/*
 * Describes the main window as constant tables and answers lookups on them. A control names its
 * parent by row number, so the order of the control rows is part of the data: a moved or inserted
 * row changes what the parent numbers point at. The functions hand out pointers and spans into
 * these tables, which last as long as the program, or work out a position or menu place on
 * request.
 */
#include "ui/main_window_layout.h"

#include "ui/control_ids.h"

namespace {

// Panel indexes below: the download group's panel is row 8, the filter group's row 15.
constexpr int DOWNLOAD_PANEL = 8;
constexpr int FILTER_PANEL = 15;

// 开始下载 spans x 610 to 740; 暂停 and 停止 lie in the same space, 62 + 6 + 62 = 130 wide, and start
// hidden, so moving or resizing one of the three calls for matching changes to the others.
constexpr MainControl CONTROLS[] = {
    {ID_ITEM_LIST, CONTROL_LIST, -1, 6, 10, 598, 264, "", STYLE_NONE, nullptr},
    {ID_ADD_ITEM, CONTROL_BUTTON, -1, 610, 10, 130, 25, "添加宝贝", STYLE_NONE, nullptr},
    {ID_SELECT_ALL, CONTROL_BUTTON, -1, 610, 109, 130, 25, "全选", STYLE_NONE, nullptr},
    {ID_INVERT_SELECTION, CONTROL_BUTTON, -1, 610, 144, 130, 25, "反选", STYLE_NONE, nullptr},
    {ID_DELETE_SELECTED, CONTROL_BUTTON, -1, 610, 179, 130, 25, "删除选中的宝贝", STYLE_NONE, nullptr},
    {ID_EXPORT_ADDRESSES, CONTROL_BUTTON, -1, 610, 214, 130, 25, "导出宝贝地址", STYLE_NONE, nullptr},
    {ID_CLEANUP, CONTROL_BUTTON, -1, 610, 249, 130, 25, "清空宝贝", STYLE_NONE, nullptr},
    {ID_DOWNLOAD_GROUP, CONTROL_GROUP, -1, 6, 287, 598, 56, "下载", STYLE_NONE, nullptr},
    {0, CONTROL_PANEL, 7, 10, 15, 578, 28, "", STYLE_NONE, nullptr}, // DOWNLOAD_PANEL
    {ID_CHECK_MAIN, CONTROL_CHECK_BOX, DOWNLOAD_PANEL, 20, 11, 73, 17, "宝贝主图", STYLE_NONE, nullptr},
    {ID_CHECK_COLOUR, CONTROL_CHECK_BOX, DOWNLOAD_PANEL, 123, 11, 85, 17, "颜色分类图", STYLE_NONE, nullptr},
    {ID_CHECK_DESC, CONTROL_CHECK_BOX, DOWNLOAD_PANEL, 238, 11, 85, 17, "宝贝描述图", STYLE_NONE, nullptr},
    {ID_CHECK_VIDEO, CONTROL_CHECK_BOX, DOWNLOAD_PANEL, 353, 11, 50, 17, "视频", STYLE_NONE,
     "主图视频和宝贝描述视频，在图片之后下载"},
    {ID_CHECK_ADDRESS_FILE, CONTROL_CHECK_BOX, DOWNLOAD_PANEL, 433, 11, 116, 17, "保存宝贝地址", STYLE_NONE,
     "每个宝贝网址保存到对应文件夹里的【宝贝地址.txt】文件"},
    {ID_FILTER_GROUP, CONTROL_GROUP, -1, 6, 356, 734, 56, "过滤", STYLE_NONE, nullptr},
    {0, CONTROL_PANEL, 14, 10, 15, 714, 28, "", STYLE_NONE, nullptr}, // FILTER_PANEL
    {ID_CHECK_FILTER, CONTROL_CHECK_BOX, FILTER_PANEL, 30, 7, 171, 17, "过滤宝贝描述图片尺寸小于：",
     STYLE_NONE, nullptr},
    {ID_MIN_WIDTH, CONTROL_NUMBER_BOX, FILTER_PANEL, 206, 7, 33, 20, "200", STYLE_NONE, nullptr},
    {ID_MIN_HEIGHT, CONTROL_NUMBER_BOX, FILTER_PANEL, 256, 7, 33, 20, "200", STYLE_NONE, nullptr},
    {0, CONTROL_LABEL, FILTER_PANEL, 245, 9, 12, 17, "x", STYLE_NONE, nullptr},
    {0, CONTROL_LABEL, FILTER_PANEL, 294, 11, 24, 17, "像素", STYLE_NONE, nullptr},
    {0, CONTROL_LABEL, -1, 7, 430, 75, 17, "图片下载到：", STYLE_NONE, nullptr},
    {ID_DOWNLOAD_FOLDER, CONTROL_PATH_BOX, -1, 82, 426, 522, 20, "", STYLE_NONE, nullptr},
    {ID_CHOOSE_FOLDER, CONTROL_BUTTON, -1, 610, 423, 62, 25, "选择", STYLE_NONE, nullptr},
    {ID_OPEN_FOLDER, CONTROL_BUTTON, -1, 678, 423, 62, 25, "打开", STYLE_NONE, nullptr},
    {ID_START, CONTROL_BUTTON, -1, 610, 292, 130, 51, "开始下载", STYLE_NONE, nullptr},
    {ID_PAUSE, CONTROL_BUTTON, -1, 610, 292, 62, 51, "暂停", STYLE_HIDDEN, nullptr},
    {ID_STOP, CONTROL_BUTTON, -1, 678, 292, 62, 51, "停止", STYLE_HIDDEN, nullptr},
    {0, CONTROL_PROGRESS, -1, 6, 460, 733, 21, "", STYLE_NONE, nullptr},
    {ID_LOG, CONTROL_LOG, -1, 6, 492, 733, 140, "", STYLE_NONE, nullptr},
};

// Taken from the array itself, so an added row is counted without a second edit.
constexpr int COUNT = static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0]);

constexpr MenuEntry MENU[] = {
    {CMD_SHORTCUT, "快捷方式"},
    {CMD_ABOUT, "关于软件"},
    {CMD_HOME_PAGE, "官方网站"},
    {CMD_HELP_PAGE, "使用帮助"},
};

// The status column is wide enough for a row with failures, 完成（12 张失败）.
constexpr ListColumn COLUMNS[] = {
    {"宝贝名称", 439, false},
    {"状态", 118, true},
};

// The button menus open under their button, the list's context menu at the pointer.
constexpr struct {
    UiMenu menu;
    int underControl;
} POPUP_PLACES[] = {
    {UI_MENU_EXPORT, ID_EXPORT_ADDRESSES},
    {UI_MENU_CLEANUP, ID_CLEANUP},
    {UI_MENU_LIST_CONTEXT, 0},
};

// Stops the build when an inserted row pushes a panel off its constant. The group numbers 7 and 14
// in the panel rows are outside this check and have to be changed by hand.
static_assert(CONTROLS[DOWNLOAD_PANEL].kind == CONTROL_PANEL && CONTROLS[FILTER_PANEL].kind == CONTROL_PANEL);

} // namespace

const MainControl *main_controls() {
    return CONTROLS;
}

int main_control_count() {
    return COUNT;
}

ControlRect main_control_client_rect(int index) {
    // An index outside the table gives an empty rectangle instead of a read past the array.
    if (index < 0 || index >= COUNT) return ControlRect{0, 0, 0, 0};
    const MainControl &c = CONTROLS[index];
    ControlRect rect{c.x, c.y, c.width, c.height};
    // Walks up through panel and group box until -1, adding each offset. For 宝贝主图 that is 20 + 10
    // + 6 = 36 across and 11 + 15 + 287 = 313 down. The walk ends because a parent's row comes
    // before its child's.
    for (int parent = c.parent; parent >= 0; parent = CONTROLS[parent].parent) {
        rect.x += CONTROLS[parent].x;
        rect.y += CONTROLS[parent].y;
    }
    return rect;
}

std::span<const MenuEntry> main_menu() {
    return MENU;
}

std::span<const ListColumn> list_columns() {
    return COLUMNS;
}

int popup_anchor(UiMenu menu) {
    for (const auto &place : POPUP_PLACES)
        if (place.menu == menu) return place.underControl;
    // A menu without a row gets the same answer as the list's context menu.
    return 0;
}
