// Where the program finds the maker's site and how it names the site's pages: the folder shipped
// beside the program (or under its install prefix), file: addresses of it, and a hosted site.
#include "app/program_folder.h"
#include "app/site.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Sets an environment variable for one scope and puts the old value back.
class SiteSetting {
  public:
    // The old value is stored only if the variable could be read, so that unset and set to an
    // empty string can be told apart when it is put back.
    explicit SiteSetting(const char *value) {
        std::string old;
        if (platform_getenv("TAMBERLOW_SITE", old)) old_ = old;
        platform_setenv("TAMBERLOW_SITE", value);
    }
    ~SiteSetting() { platform_setenv("TAMBERLOW_SITE", old_ ? old_->c_str() : nullptr); }
    SiteSetting(const SiteSetting &) = delete;
    SiteSetting &operator=(const SiteSetting &) = delete;

  private:
    std::optional<std::string> old_;
};

// Creates each level before the one inside it: usr/share/tamberlow/site gives usr, then usr/share,
// and so on under root. The result of platform_mkdir is ignored because entries overlap: after
// usr/bin, a path under usr/share asks for usr again.
void make_folders(const std::string &root, const std::vector<std::string> &folders) {
    for (const std::string &folder : folders) {
        std::string path = root;
        size_t start = 0;
        while (start < folder.size()) {
            size_t end = folder.find('/', start);
            // The last part has no slash behind it; using the end of the text puts start one past
            // the size, which ends the loop.
            if (end == std::string::npos) end = folder.size();
            path += "/" + folder.substr(start, end - start);
            platform_mkdir(path.c_str());
            start = end + 1;
        }
    }
}

// The folder must already be there. ASSERT_NE leaves only this helper, so the calling test goes on
// after a failure here.
void make_file(const std::string &path) {
    FILE *file = platform_fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fclose(file);
}

TEST(SiteFolder, BesideTheProgramOrUnderItsInstallPrefix) {
    // The order under test is site inside the program's folder, then share/tamberlow/site next to
    // that folder, so /usr/bin leads to /usr/share. With neither present the first place is still
    // returned, so getting a path back does not mean that the folder exists.
    const struct {
        const char *label;
        std::vector<std::string> folders; // made under a scratch root
        const char *program;              // the program's folder, under the root
        const char *site;                 // the site folder found, under the root
    } cases[] = {
        {"unpacked folder (site beside the executable)", {"app/site"}, "/app", "/app/site"},
        {"install prefix (bin/ and share/tamberlow/site)",
         {"usr/bin", "usr/share/tamberlow/site"},
         "/usr/bin",
         "/usr/share/tamberlow/site"},
        {"both: the one beside wins",
         {"usr/bin/site", "usr/share/tamberlow/site"},
         "/usr/bin",
         "/usr/bin/site"},
        {"neither: named beside the program", {"app"}, "/app", "/app/site"},
        {"a share/ without the program's folder",
         {"usr/bin", "usr/share/tamberlow"},
         "/usr/bin",
         "/usr/bin/site"},
    };
    for (const auto &c : cases) {
        ScratchDir root;
        make_folders(root.path(), c.folders);
        EXPECT_EQ(site_folder_for(root.path() + c.program), root.path() + c.site) << c.label;
    }
}

TEST(SiteFolder, AFileNamedSiteIsNoSite) {
    ScratchDir root;
    make_folders(root.path(), {"usr/bin", "usr/share/tamberlow/site"});
    // Takes the place that would win if it were a folder, so the answer has to come from the
    // install prefix.
    make_file(root.file("usr/bin/site"));
    EXPECT_EQ(site_folder_for(root.file("usr/bin")), root.file("usr/share/tamberlow/site"));
}

TEST(FileAddress, PathsBecomeOneWordAndComeBack) {
    const struct {
        std::string path; // GBK
        std::string address;
    } cases[] = {
        {"/usr/share/tamberlow/site", "file:///usr/share/tamberlow/site"},
        {"/home/张三/my site/100%#1?+&.html",
         "file:///home/%E5%BC%A0%E4%B8%89/my%20site/100%25%231%3F%2B%26.html"},
        {"C:/Users/x/Desktop/tamberlow-8.0/site", "file:///C:/Users/x/Desktop/tamberlow-8.0/site"},
        {"D:/软件/site", "file:///D:/%E8%BD%AF%E4%BB%B6/site"},
        {"//server/share/site", "file://server/share/site"},
        {"/a\"b'c<d>e\\f", "file:///a%22b%27c%3Cd%3Ee%5Cf"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(file_address_of(c.path), c.address) << c.path;
        std::string back;
        EXPECT_TRUE(path_of_file_address(c.address, back)) << c.address;
        EXPECT_EQ(back, c.path) << c.address;
    }
}

TEST(FileAddress, OtherSpellingsAndWhatIsNoFileAddress) {
    // Hex digits may be lower case, and the slash before a drive letter is dropped, so /c:/x is
    // read as c:/x. An escape cut short (%2) or without hex digits (%zz) makes the whole address
    // fail instead of passing through as text.
    const struct {
        const char *address;
        bool read;
        const char *path;
    } cases[] = {
        {"file://localhost/usr/x", true, "/usr/x"},
        {"FILE:///usr/x", true, "/usr/x"},
        {"file:/usr/x", true, "/usr/x"},
        {"file:///c:/x", true, "c:/x"},
        {"file:///a%e5%bc%a0", true, "/a张"},
        {"http://127.0.0.1/x", false, ""},
        {"/usr/x", false, ""},
        {"file:", false, ""},
        {"file:///a%2", false, ""},
        {"file:///a%zz", false, ""},
    };
    for (const auto &c : cases) {
        std::string path;
        EXPECT_EQ(path_of_file_address(c.address, path), c.read) << c.address;
        if (c.read) {
            EXPECT_EQ(path, c.path) << c.address;
        }
    }
}

TEST(SiteAddress, PagesOfAFolderAreItsFilesAndAFolderStandsForItsIndex) {
    ScratchDir copy;
    make_folders(copy.path(), {"getDuvariImagesURL.asp", "zodirore"});
    make_file(copy.file("getDuvariImagesURL.asp/index.html"));
    make_file(copy.file("help.html"));
    std::string folderAddress = file_address_of(copy.path());
    // The added slash must show up neither in the addresses nor in the folder read back below.
    SiteSetting site((folderAddress + "/").c_str());
    // A path that names a folder gets index.html inserted before its query, not after it. The root
    // has no index.html here, yet its address is still formed, fragment included.
    const struct {
        const char *path;
        std::string address;
    } cases[] = {
        {"/getDuvariImagesURL.asp?v=8.0&", folderAddress + "/getDuvariImagesURL.asp/index.html?v=8.0&"},
        {"/getDuvariImagesURL.asp/", folderAddress + "/getDuvariImagesURL.asp/index.html"},
        {"/help.html", folderAddress + "/help.html"},
        {"/index.html#download", folderAddress + "/index.html#download"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(site_address(c.path), c.address) << c.path;
    std::string folder;
    ASSERT_TRUE(site_local_folder(folder));
    EXPECT_EQ(folder, copy.path());
}

TEST(SiteAddress, AHostedSiteGetsThePathAsItIs) {
    const struct {
        const char *site;
        std::string base;
    } cases[] = {
        {"http://127.0.0.2:81", "http://127.0.0.2:81"},
        {"https://maker.example//", "https://maker.example"},
    };
    for (const auto &c : cases) {
        SiteSetting site(c.site);
        EXPECT_EQ(site_base_address(), c.base) << c.site;
        // A hosted site has no local folder to look into, so no index.html is added and the query
        // stays where it was.
        EXPECT_EQ(site_address("/getDuvariImagesURL.asp?v=8.0&"), c.base + "/getDuvariImagesURL.asp?v=8.0&");
        std::string folder;
        EXPECT_FALSE(site_local_folder(folder)) << c.site;
    }
}

TEST(SiteAddress, WithoutTheVariableTheShippedFolderIsTheSite) {
    if (std::string(TAMBERLOW_HOSTED_SITE) != "") GTEST_SKIP() << "this build names a hosted site";
    // Unset and empty must both lead to the default. The cast gives the list a single element
    // type, which a bare nullptr beside a literal would not.
    for (const char *unset : {static_cast<const char *>(nullptr), ""}) {
        SiteSetting site(unset);
        std::string folder;
        ASSERT_TRUE(site_local_folder(folder));
        EXPECT_EQ(folder, site_folder_for(program_folder()));
        EXPECT_EQ(site_base_address(), file_address_of(folder));
        EXPECT_EQ(site_address("/help.html"), file_address_of(folder) + "/help.html");
    }
}

} // namespace
