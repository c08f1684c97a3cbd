// The folder the program's executable lies in, and the test for a program started straight from a
// compressed archive (an archive viewer unpacks it into a temporary folder of its own and runs it
// there, where nothing the program writes beside itself would last).
#pragma once

#include <string>

// The executable's path cut at its last separator; a root keeps its separator ("/", "C:\").
// "." when the path has no separator.
std::string program_folder_of(const std::string &executablePath);

// The folder of the running executable (GBK), always absolute; "" when it cannot be found (never the
// current folder, which anyone may have chosen).
std::string program_folder();

// True when the folder lies in an archive viewer's temporary folder: it holds a "$" and a "\Temp\"
// folder (as C:\Users\x\AppData\Local\Temp\Rar$EXa0.123). Never true for a POSIX path.
bool program_folder_in_archive(const std::string &folder);
