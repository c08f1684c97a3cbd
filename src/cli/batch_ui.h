// The terminal program's user interface: the in-memory controls and rows of MemoryUi, with the log
// pane printed as it grows and, on a terminal, a progress line kept below it, with the figures that the
// task's events gave (BatchTally). Nothing is asked: the
// window's questions get the answer a batch run needs (No to opening the folder, Yes to the stop that
// Ctrl+C asked for), and what would be a message box is printed. Output is UTF-8.
#pragma once

#include "cli/batch_tally.h"
#include "ui/memory_ui.h"

#include <string>

enum BatchPhase { BATCH_STARTUP, BATCH_ADDING, BATCH_TASK };

class BatchUi : public MemoryUi {
  public:
    explicit BatchUi(bool terminal);

    // What the program is doing, which decides how messages are shown and questions answered.
    void set_phase(BatchPhase phase);
    // From now on the stop question is answered Yes (Ctrl+C was pressed).
    void confirm_stop();
    // The progress line's picture total (the chosen pictures of every item).
    void set_picture_total(long long total);

    // Prints a line (GBK) above the progress line.
    void print_line(const std::string &gbk);
    // Redraws the progress line (a terminal only).
    void draw_progress();
    // Clears the progress line for good (a terminal only).
    void end_progress();

    // What the run saw.
    int quit_code(); // the code asked for through quit(), or -2
    // The task's outcomes, counted from its events (the task's listener).
    BatchTally &tally();

    void text_append(int id, const char *text) override;
    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    void open_address(const char *address) override;
    void open_program_page(const char *address) override;
    void dialog_close(UiWindow window) override;
    void quit(int exitCode) override;

  private:
    void write(const std::string &gbk);

    bool terminal_;
    BatchPhase phase_ = BATCH_STARTUP;
    bool stopConfirmed_ = false;
    long long pictureTotal_ = 0;
    long long startMs_ = 0;
    bool progressShown_ = false;
    BatchTally tally_;
    int quitCode_ = -2;
};
