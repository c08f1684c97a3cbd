#include "cli/batch_ui.h"

#include "cli/progress_text.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "text/charset.h"
#include "text/text.h"
#include "ui/control_ids.h"

#include <cstdio>

namespace {

const char CLEAR_LINE[] = "\r\033[K";

} // namespace

BatchUi::BatchUi(bool terminal) : terminal_(terminal) {}

void BatchUi::set_phase(BatchPhase phase) {
    std::lock_guard lock(mutex);
    phase_ = phase;
    if (phase == BATCH_TASK) startMs_ = platform_monotonic_ms();
}

void BatchUi::confirm_stop() {
    std::lock_guard lock(mutex);
    stopConfirmed_ = true;
}

void BatchUi::set_picture_total(long long total) {
    std::lock_guard lock(mutex);
    pictureTotal_ = total;
}

// Writes GBK text out as UTF-8, keeping the progress line below it.
void BatchUi::write(const std::string &gbk) {
    // Titles, addresses and a server's words reach this terminal: none of their bytes may steer it.
    std::string out = gbk_to_utf8_for_terminal(gbk);
    if (terminal_ && progressShown_) out = CLEAR_LINE + out;
    platform_write_stdout(out);
    progressShown_ = false;
    if (terminal_ && phase_ == BATCH_TASK) draw_progress();
}

void BatchUi::print_line(const std::string &gbk) {
    std::lock_guard lock(mutex);
    write(gbk + "\n");
}

void BatchUi::draw_progress() {
    std::lock_guard lock(mutex);
    if (!terminal_ || phase_ != BATCH_TASK) return;
    ProgressFigures figures{progressPosition, progressMaximum,       tally_.pictures(),
                            pictureTotal_,    tally_.bytes_moving(), platform_monotonic_ms() - startMs_};
    std::string line = CLEAR_LINE + progress_text(figures, platform_terminal_columns());
    platform_write_stdout(line);
    progressShown_ = true;
}

void BatchUi::end_progress() {
    std::lock_guard lock(mutex);
    if (terminal_ && progressShown_) platform_write_stdout(CLEAR_LINE);
    progressShown_ = false;
    phase_ = BATCH_STARTUP;
}

BatchTally &BatchUi::tally() {
    return tally_;
}

int BatchUi::quit_code() {
    std::lock_guard lock(mutex);
    return quitCode_;
}

void BatchUi::text_append(int id, const char *text) {
    std::lock_guard lock(mutex);
    MemoryUi::text_append(id, text);
    if (id != ID_LOG) return;
    std::string line(text);
    // The log pane's line ends are CR LF; a terminal wants LF.
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    write(line);
}

int BatchUi::message_box(UiWindow, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                         bool) {
    std::lock_guard lock(mutex);
    // The settings list's failure at start-up: the caller tells it in its own words.
    if (phase_ == BATCH_STARTUP && icon == UI_ICON_ERROR) return UI_ANSWER_OK;
    if (buttons != UI_BUTTONS_OK) {
        // At start-up a question is told and answered No; during the task only the stop is confirmed.
        if (phase_ == BATCH_STARTUP) write(std::string("【") + caption + "】" + text + "\n");
        return phase_ == BATCH_TASK && stopConfirmed_ ? UI_ANSWER_YES : UI_ANSWER_NO;
    }
    write(std::string("【") + caption + "】" + text + "\n");
    return UI_ANSWER_OK;
}

int BatchUi::popup_menu(UiMenu, const std::vector<UiMenuItem> &) {
    return 0;
}

bool BatchUi::browse_for_folder(const char *, std::string &, bool) {
    return false;
}

bool BatchUi::save_file_dialog(const char *, const UiFileFilter &, const char *, std::string &) {
    return false;
}

void BatchUi::open_folder(const char *) {}

void BatchUi::open_address(const char *address) {
    std::lock_guard lock(mutex);
    write(std::string("请在浏览器中打开：") + address + "\n");
}

void BatchUi::open_program_page(const char *address) {
    open_address(address);
}

void BatchUi::dialog_close(UiWindow) {}

void BatchUi::quit(int exitCode) {
    std::lock_guard lock(mutex);
    quitCode_ = exitCode;
}
