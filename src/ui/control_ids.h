// The fixed numbers that name the main window's controls and commands.
#pragma once

enum ControlId : int {
    // menu bar
    CMD_SHORTCUT = 35210,
    CMD_ABOUT = 35211,
    CMD_HOME_PAGE = 35212,
    CMD_HELP_PAGE = 35213,
    // the menu 宝贝数据 in the menu bar
    CMD_IMPORT_BLOCK_FILES = 35220,
    CMD_WATCH_CLIPBOARD = 35221,
    // list context menu
    CMD_LIST_DELETE = 35215,
    CMD_LIST_RESET_STATUS = 35216,
    CMD_LIST_RETRY_FAILED = 35217,
    // export and clean-up popup menus
    CMD_EXPORT_DONE = 35600,
    CMD_EXPORT_SKIPPED = 35601,
    CMD_EXPORT_ALL = 35602,
    CMD_DELETE_DONE = 35603,
    CMD_DELETE_SKIPPED = 35604,
    CMD_DELETE_ALL = 35605,
    // main window controls
    ID_ITEM_LIST = 36100,
    ID_ADD_ITEM = 36101,
    ID_SELECT_ALL = 36104,
    ID_INVERT_SELECTION = 36105,
    ID_DELETE_SELECTED = 36106,
    ID_EXPORT_ADDRESSES = 36107,
    ID_CLEANUP = 36108,
    ID_DOWNLOAD_GROUP = 36109,
    ID_FILTER_GROUP = 36111,
    ID_CHECK_MAIN = 36113,
    ID_CHECK_COLOUR = 36114,
    ID_CHECK_FILTER = 36115,
    ID_MIN_WIDTH = 36116,
    ID_MIN_HEIGHT = 36117,
    ID_DOWNLOAD_FOLDER = 36119,
    ID_CHOOSE_FOLDER = 36120,
    ID_OPEN_FOLDER = 36121,
    ID_CHECK_DESC = 36122,
    ID_CHECK_VIDEO = 36123,
    ID_CHECK_ADDRESS_FILE = 36124,
    ID_START = 36126,
    ID_PAUSE = 36127,
    ID_STOP = 36128,
    ID_LOG = 36129,
    // controls of the add-by-data dialog (they have no numbers of their own in the window system)
    ID_ADD_DATA_FIELD = 37001,
    ID_ADD_CHECK_DESC_COUNT = 37002,
    ID_ADD_BUTTON = 37003,
};
