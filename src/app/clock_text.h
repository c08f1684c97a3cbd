// The clock text that starts every line of the log pane.
#pragma once

// Writes the local time as "%H:%M:%S" into buffer (at most size bytes) and always puts a zero at
// position size - 1. Returns the number of characters written (8 with size 9).
int clock_text(char *buffer, int size);
