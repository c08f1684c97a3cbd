// The desktop program's start-up once its window is shown, the same for every window: the start-up
// thread (the caption, then the settings list, which may end the program) and the one-time offer of a
// desktop shortcut, then the verdict whether the program goes on into its main loop.
#pragma once

class Ui;
class WindowTask;

// Starts the start-up thread (detached; the settings list's User-Agent goes to task) and asks about the
// desktop shortcut. The settings list's own message may come while the question is open, and its end (quit)
// then ends only the question's dialog loop: so once the question is closed, an end asked for through ui.quit
// is looked up. false, with that end's code in *exitCode, when the program must end instead of entering its
// main loop.
bool desktop_startup_run(Ui &ui, WindowTask &task, int *exitCode);
