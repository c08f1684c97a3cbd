// Numbers of the program's resources, shared by the resource script (tamberlow.rc) and the code.
#pragma once

#define APP_ICON_LARGE 101
#define APP_ICON_SMALL 102
