// The names of the program's temporary files, the same on every system: ".tmp-<pid>-<counter>-<mix>",
// short, and different for every call in the process (a counter) and between processes (the process
// id and a random salt), so that an exclusive create rarely meets a taken name.
#pragma once

#include <string>

std::string temp_file_name(unsigned long processId);

// The process id in a name that temp_file_name made, or false when the name is not one of them.
bool temp_file_owner(const char *name, unsigned long &processId);
