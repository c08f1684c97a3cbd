// The program's version number, as the settings service and the data page receive it ("%0.1f").
#pragma once

inline constexpr double PROGRAM_VERSION = 8.0;
