// The program's name and version number, as the window caption, the about box, the settings service
// and the data page show or receive them (the version as "%0.1f").
#pragma once

inline constexpr const char *PRODUCT_TITLE = "Tamberlow";
inline constexpr double PROGRAM_VERSION = 8.0;
