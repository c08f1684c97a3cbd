// What the window driver needs of any window of the program it works from outside: checks that count
// their failures, waiting, controls found by id or text, their texts and places, clicks, and the
// message boxes and dialogs a window owns.
#pragma once

#include <windows.h>

#include <string>

// How many checks failed so far.
extern int driver_failures;

// Prints what did not hold and counts it.
void check(bool held, const char *what);

// Polls condition every 100 ms for up to seconds; true once it holds.
template <class F> bool wait_for(F condition, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (condition()) return true;
        Sleep(100);
    }
    return condition();
}

// A control's text as its own process holds it (GetWindowTextW does not ask another process).
std::wstring text_of(HWND window);
// Whether the window's text is expected.
bool text_is(HWND window, const wchar_t *expected);
// The descendant of parent with that control id, or null.
HWND descendant(HWND parent, int id);
// The child of parent with that text, or null.
HWND child_with_text(HWND parent, const wchar_t *text);

// A control's rectangle in its parent's client coordinates.
RECT place_of(HWND control);

// Checks that the control sits at that place and size.
void check_place(HWND control, int x, int y, int width, int height, const char *what);

// The window's client area is centred across the screen's width (the frame does not count).
void check_centred(HWND window, const char *what);

// Clicks the button as its owner hears of it (BN_CLICKED posted).
void click(HWND owner, HWND button);

// A visible dialog-class window (a message box, the folder browser, the save dialog) owned by owner.
HWND owned_dialog(HWND owner);

// Waits up to 20 s for owned_dialog; null (and a failed check) when none came.
HWND wait_owned_dialog(HWND owner, const char *what);

// A message box's whole text.
std::wstring message_text(HWND box);

// The text of a message box starts with start.
bool message_starts_with(HWND box, const wchar_t *start);

// Sets a control's text from outside its process.
void set_text(HWND control, const wchar_t *text);

// A control's whole text, however long.
std::wstring whole_text(HWND control);

// The text of a list view's cell (row, column), read in the list's own process: the list holds its
// texts there, and a message from outside cannot carry a buffer of this one. "" when it cannot be read.
std::wstring list_cell(HWND list, int row, int column);

// The message box of that caption whose text starts with start, owned by the main window.
HWND wait_message(HWND main, const wchar_t *caption, const wchar_t *start, int seconds);

// Presses the box's button and checks that the box went.
void answer(HWND box, int button, const char *what);

// Clicks 添加宝贝 and waits for the dialog; null (and a failed check) when it did not show.
HWND open_add_dialog(HWND main);

// The picture files under folder and its subfolders (a picture in flight is a temporary file of
// another name until it is complete).
int picture_count(const std::wstring &folder);

// A UTF-8 file's text ("" when it cannot be read).
std::wstring read_utf8_file(const std::wstring &path);
