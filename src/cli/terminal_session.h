// The terminal program's session: start-up, then a menu of the list commands read from standard
// input, until the user quits or the program is asked to end. Returns the exit code.
#pragma once

class TerminalUi;

int terminal_session_run(TerminalUi &ui);
