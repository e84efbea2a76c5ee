// File and path helpers of mod_utils, on real files in a fresh folder.
#include "kobaltix/core/mod_utils.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kx::mod_utils;
using split = std::optional<std::pair<std::string, std::string>>;

// The split is made at the last slash, after at most one trailing slash is dropped. So "a/b/"
// becomes "a/b" and gives "a" and "b", while "a//" becomes "a/" and gives "a" with an empty name.
// "file/" becomes "file", has no slash left and gives nothing. "/file" still splits, with an empty
// folder part.
TEST(utils_paths, split_file_name_ignores_one_trailing_slash) {
    struct {
        const char* path;
        split parts;
    } cases[] = {
        {"a/b/", split{{"a", "b"}}},
        {"a/b", split{{"a", "b"}}},
        {"/tmp/x/file.png", split{{"/tmp/x", "file.png"}}},
        {"/file", split{{"", "file"}}},
        {"a//", split{{"a", ""}}},
        {"file.png", std::nullopt},
        {"file/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mod_utils::split_file_name(c.path), c.parts) << c.path;
        // get_path must agree with the first half of the split, including giving no value when
        // there is no slash.
        EXPECT_EQ(mod_utils::get_path(c.path), c.parts ? std::optional(c.parts->first) : std::nullopt) << c.path;
    }
    EXPECT_EQ(mod_utils::remove_last_slash("a/b//"), "a/b/");
    // A lone slash is stripped like any other, so the root comes back as an empty string.
    EXPECT_EQ(mod_utils::remove_last_slash("/"), "");
    EXPECT_EQ(mod_utils::remove_last_slash("a"), "a");
}

// Only a dot after the last slash counts, which is why "dir.v2/pic" has no extension and gets
// ".png" appended instead of being cut at "dir". A leading dot counts too: ".hidden" is all
// extension, so changing it leaves just ".png".
TEST(utils_paths, the_last_extension_is_found_and_changed) {
    struct {
        const char* name;
        std::optional<std::string> ext;
        const char* as_png;
    } cases[] = {
        {"pic.jpg", ".jpg", "pic.png"},
        {"pack.tar.gz", ".gz", "pack.tar.png"},
        {"dir.v2/pic", std::nullopt, "dir.v2/pic.png"},
        {"dir/pic.", ".", "dir/pic.png"},
        {"dir/.hidden", ".hidden", "dir/.png"},
        {"noext", std::nullopt, "noext.png"},
        {"", std::nullopt, ".png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mod_utils::get_file_ext(c.name), c.ext) << c.name;
        EXPECT_EQ(mod_utils::change_file_ext(c.name, ".png"), c.as_png) << c.name;
    }
}

class utils_files : public ::testing::Test {
protected:
    test::temp_dir dir;
    // The marker text keeps a file that can't be read distinct from one that is empty.
    static std::string read(const std::string& p) { return platform::file_system::read_all(p).value_or("<missing>"); }
};

TEST_F(utils_files, forcemkdir_makes_the_whole_chain_and_accepts_an_existing_folder) {
    std::string deep = dir / "a/b/c";
    EXPECT_TRUE(mod_utils::forcemkdir(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(mod_utils::forcemkdir(deep));
    dir.write("plain", "x");
    EXPECT_FALSE(mod_utils::forcemkdir(dir / "plain/sub"));  // a file is in the way
}

TEST_F(utils_files, forcemkfiledir_makes_the_folder_of_a_file_but_not_the_file) {
    std::string file = dir / "cache/ads/pic.png";
    EXPECT_TRUE(mod_utils::forcemkfiledir(file));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cache/ads"));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A bare name has no folder part, so there is nothing to make and the call still succeeds.
    EXPECT_TRUE(mod_utils::forcemkfiledir("bare_name.png"));
}

TEST_F(utils_files, copy_file_copies_bytes_and_a_missing_source_leaves_the_destination_alone) {
    // The explicit length of 6 keeps the zero byte and what follows it; without it the string
    // would end after "a".
    std::string bytes("a\0b\r\nc", 6);
    auto src = dir.write("src.bin", bytes);
    auto dst = dir.write("dst.bin", "old contents");
    EXPECT_TRUE(mod_utils::copy_file(src, dst));
    EXPECT_EQ(read(dst), bytes);

    dir.write("keep.bin", "keep me");
    // The old contents must survive, so the destination can't be emptied before the source is
    // known to be readable.
    EXPECT_FALSE(mod_utils::copy_file(dir / "missing.bin", dir / "keep.bin"));
    EXPECT_EQ(read(dir / "keep.bin"), "keep me");
    EXPECT_FALSE(mod_utils::copy_file(dir.path(), dir / "keep.bin"));  // a folder is no source
    EXPECT_EQ(read(dir / "keep.bin"), "keep me");
    EXPECT_FALSE(mod_utils::copy_file(src, dir / "no/such/folder/x.bin"));
}

TEST_F(utils_files, load_string_and_append) {
    EXPECT_EQ(mod_utils::load_string_from_file(""), std::nullopt);
    EXPECT_EQ(mod_utils::load_string_from_file(dir / "missing"), std::nullopt);
    EXPECT_EQ(mod_utils::load_string_from_file(dir.path()), std::nullopt);
    std::string log = dir / "lines.log";
    EXPECT_TRUE(mod_utils::append_to_file(log, "one"));
    EXPECT_TRUE(mod_utils::append_to_file(log, ""));
    EXPECT_TRUE(mod_utils::append_to_file(log, "two"));
    // Each append ends its text with "\r\n", so the empty string adds a blank line, and the first
    // append creates the file.
    EXPECT_EQ(mod_utils::load_string_from_file(log), "one\r\n\r\ntwo\r\n");
    EXPECT_FALSE(mod_utils::append_to_file(dir / "no/such/folder/x.log", "x"));
}

}  // namespace
