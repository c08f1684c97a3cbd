/*
 * Holds the add dialog's rows in a constant table that lasts as long as the program, so the span
 * and title handed out stay valid without copying or freeing.
 */
#include "ui/add_dialog_layout.h"

#include "ui/control_ids.h"

namespace {

constexpr AddDialogControl CONTROLS[] = {
    {0, ADD_CONTROL_LABEL, 14, 15, 370, 17, "输入宝贝图片的相关数据，可一次粘贴多个宝贝（用空行隔开）："},
    {0, ADD_CONTROL_LINK, 386, 15, 168, 21, "--> 获取宝贝图片相关数据"},
    {ID_ADD_DATA_FIELD, ADD_CONTROL_FIELD, 14, 44, 518, 156, ""},
    {ID_ADD_CHECK_DESC_COUNT, ADD_CONTROL_CHECK, 14, 221, 168, 21, "验证宝贝详情细节图数量"},
    {ID_ADD_BUTTON, ADD_CONTROL_BUTTON, 396, 218, 138, 25, "添加到宝贝列表"},
};

} // namespace

std::span<const AddDialogControl> add_dialog_controls() {
    return CONTROLS;
}

const char *add_dialog_title() {
    return "添加宝贝";
}
