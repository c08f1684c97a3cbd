// A program folder whose name GBK cannot hold is still found, as its short form: never the current
// folder, which would let a planted "\site" at the drive root serve the program's pages.
#include "app/program_folder.h"
#include "platform/fs.h"
#include "platform/wide_win.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

TEST(ProgramFolderPath, AFolderNameOutsideGbkIsReachedByItsShortForm) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    std::wstring folder = std::wstring(temp) + L"Fran\u00e7ois-tamberlow";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file = folder + L"\\tamberlow.exe";
    HANDLE made =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);

    std::string gbk;
    ASSERT_TRUE(gbk_path_from_wide(file.c_str(), file.size(), gbk));
    EXPECT_TRUE(platform_exists(gbk.c_str())) << gbk;
    std::string programFolder = program_folder_of(gbk);
    EXPECT_TRUE(platform_is_directory(programFolder.c_str())) << programFolder;
    EXPECT_EQ(programFolder.find(":/"), 1u) << programFolder; // absolute: "C:/..."
    EXPECT_EQ(gbk.find('\\'), std::string::npos) << gbk;

    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    // The running program's own folder is absolute, never ".".
    EXPECT_EQ(program_folder().find(":/"), 1u) << program_folder();
}

} // namespace
