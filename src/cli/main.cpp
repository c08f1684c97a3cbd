// tamberlow-cli: the terminal program, a second front end over the same core as the desktop program.
#include "cli/terminal_session.h"
#include "cli/terminal_ui.h"

#include <cstring>

int main(int argc, char **argv) {
    bool assumeYes = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--yes") == 0 || strcmp(argv[i], "-y") == 0) assumeYes = true;
    }
    TerminalUi ui(assumeYes);
    return terminal_session_run(ui);
}
