// The process environment, through the operating system.
#pragma once

#include <string>

// Stores the value of the environment variable in out and returns true when it is set.
[[nodiscard]] bool platform_getenv(const char *name, std::string &out);

// Sets the variable for this process (and the processes it starts); a null value removes it.
// 1 on success.
int platform_setenv(const char *name, const char *value);
