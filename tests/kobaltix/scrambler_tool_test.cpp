// The content authors' scrambler: what the command line does with files.
#include "lib/scrambler_tool.h"

#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include "fw_env.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using kx::scrambler;

struct tool_run {
    int code;
    std::string out, err;
};

// Runs the tool inside the test process, with string streams in place of the console. Without -o
// the result lands in out, and messages land in err.
tool_run run_tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = kx::run_scrambler_tool(args, out, err);
    return {code, out.str(), err.str()};
}

// Gives each test a folder of its own; file() writes into it and returns the path to pass on the
// command line.
class scrambler_tool : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }
    test::temp_dir dir;
};

// The indentation, the final newline and the two UTF-8 bytes of one letter are there on purpose: a
// tool that parsed the JSON and wrote it out again would not give these bytes back.
const std::string authored = "{\n  \"levels\": [1, 2, 3],\n  \"title\": \"Zo\xc3\xab\"\n}\n";

TEST_F(scrambler_tool, encode_then_decode_gives_the_authors_text_back) {
    auto plain = file("plain.jsn", authored);
    auto encoded = run_tool({"encode", plain, "-o", dir / "stored.jsn"});
    ASSERT_EQ(encoded.code, kx::tool_ok) << encoded.err;
    auto stored = *platform::file_system::read_all(dir / "stored.jsn");
    EXPECT_TRUE(stored.starts_with("zzz"));
    // The stored form is the marker "zzz" followed by the scrambled text, here with the default
    // key.
    EXPECT_EQ(stored, "zzz" + scrambler().encode(authored));
    auto decoded = run_tool({"decode", dir / "stored.jsn"});
    ASSERT_EQ(decoded.code, kx::tool_ok) << decoded.err;
    EXPECT_EQ(decoded.out, authored);
}

TEST_F(scrambler_tool, the_framework_reads_what_the_tool_wrote) {
    // The text starts with a UTF-8 byte order mark, as some editors write it; the framework must
    // still read the same JSON.
    auto plain = file("plain.jsn", "\xEF\xBB\xBF" + authored);
    kx_test::fw_env env(kx_test::on_device());
    ASSERT_EQ(run_tool({"encode", plain, "-o", env.documents_file("table.jsn")}).code, kx::tool_ok);
    env.reg->get<kx::syscfg>().init();
    auto& utils = env.reg->get<kx::mod_utils>();
    EXPECT_EQ(utils.read_file_jsnobj("table.jsn", platform::base_dir::documents), nlohmann::json::parse(authored));
    // Now the other way round: the framework writes and the tool decodes. The result is compact
    // JSON with no newline added.
    ASSERT_TRUE(utils.write_file_jsnobj("saved.jsn", platform::base_dir::documents, {{"point", 7}}));
    auto decoded = run_tool({"decode", env.documents_file("saved.jsn")});
    EXPECT_EQ(decoded.out, R"({"point":7})");
}

// A file scrambled with a build's own key and constant opens only with that build's settings. The
// "server" entry has nothing to do with scrambling and must not disturb the reading.
TEST_F(scrambler_tool, a_builds_settings_give_its_own_key) {
    auto settings = file("build.jsn", R"({"storage_key": "the build's words", "storage_constant": 31, "server": "x"})");
    auto stored = file("stored.jsn", "zzz" + scrambler("the build's words", 31).encode(authored));
    auto with_default = run_tool({"decode", stored});
    // The wrong key has to end in an error that names the likely cause, not in unreadable output
    // with a good exit code.
    EXPECT_EQ(with_default.code, kx::tool_failed);
    EXPECT_NE(with_default.err.find("another build's key"), std::string::npos) << with_default.err;
    auto with_build = run_tool({"decode", "--settings", settings, stored});
    ASSERT_EQ(with_build.code, kx::tool_ok) << with_build.err;
    EXPECT_EQ(with_build.out, authored);
    auto plain = file("plain.jsn", authored);
    // The option stands after the file here and before it in the decode above; both orders are
    // accepted.
    auto encoded = run_tool({"encode", plain, "--settings", settings});
    EXPECT_EQ(encoded.out, *platform::file_system::read_all(stored));
}

TEST_F(scrambler_tool, settings_with_an_empty_key_warn_and_use_the_frameworks_key) {
    auto settings = file("build.jsn", R"({"storage_key": ""})");
    auto plain = file("plain.jsn", authored);
    auto r = run_tool({"encode", plain, "--settings", settings});
    EXPECT_EQ(r.code, kx::tool_ok);
    EXPECT_EQ(r.out, "zzz" + scrambler().encode(authored));
    // The warning goes to err alone, so out can still be used as the encoded file and the exit
    // code stays tool_ok.
    EXPECT_NE(r.err.find("warning: storage_key is empty"), std::string::npos) << r.err;
}

TEST_F(scrambler_tool, decode_reads_plain_files_too_and_can_indent) {
    auto plain = file("plain.jsn", R"({"b":[1,2],"a":1})");
    auto r = run_tool({"decode", "--pretty", plain});
    ASSERT_EQ(r.code, kx::tool_ok) << r.err;
    // The keys come out sorted, "a" before "b", since nlohmann::json keeps objects in key order;
    // the indent is 2 and a newline ends the text.
    EXPECT_EQ(r.out, nlohmann::json::parse(R"({"b":[1,2],"a":1})").dump(2) + "\n");
}

// One bad command line, with the exit code and a piece of the message it must give. The label
// becomes the test's name, so it may hold only letters, digits and underscores.
struct failure_case {
    const char* label;
    std::vector<std::string> args;  // "@name" is a file of the case's folder
    int code;
    const char* message;
};

class scrambler_tool_failure : public ::testing::TestWithParam<failure_case> {};

TEST_P(scrambler_tool_failure, says_what_is_wrong_and_exits_with_its_code) {
    test::temp_dir dir;
    dir.write("plain.jsn", authored);
    dir.write("stored.jsn", "zzz" + scrambler().encode(authored));
    dir.write("broken.jsn", "{\"a\": ");
    dir.write("list.jsn", "[1]");
    // A plain file, used below as if it were a folder: "@blocker/out.jsn" can't be created beneath
    // it, which makes the output unwritable.
    dir.write("blocker", "x");
    std::vector<std::string> args;
    // "@plain.jsn" turns into the path of plain.jsn in this test's folder; other arguments pass
    // unchanged.
    for (auto a : GetParam().args) args.push_back(a.starts_with("@") ? dir / a.substr(1) : a);
    auto r = run_tool(args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Nothing may reach out on failure, or a redirected result would hold part of a file.
    EXPECT_EQ(r.out, "");
}

// tool_usage stands for a command line that can't be understood, tool_failed for one that can but
// whose files can't be read, decoded or written.
INSTANTIATE_TEST_SUITE_P(
    cases, scrambler_tool_failure,
    ::testing::Values(
        failure_case{"nothing", {}, kx::tool_usage, "no command"},
        failure_case{"unknown_command", {"scramble", "@plain.jsn"}, kx::tool_usage, "unknown command"},
        failure_case{"no_file", {"decode"}, kx::tool_usage, "no file"},
        failure_case{"two_files", {"decode", "@plain.jsn", "@stored.jsn"}, kx::tool_usage, "one file"},
        failure_case{"unknown_option", {"decode", "--key", "x", "@plain.jsn"}, kx::tool_usage, "unknown option"},
        failure_case{"settings_without_file", {"decode", "@plain.jsn", "--settings"}, kx::tool_usage, "--settings needs"},
        failure_case{"missing_file", {"decode", "@none.jsn"}, kx::tool_failed, "cannot read"},
        failure_case{"broken_json", {"decode", "@broken.jsn"}, kx::tool_failed, "does not decode"},
        failure_case{"encode_scrambled", {"encode", "@stored.jsn"}, kx::tool_failed, "scrambled already"},
        failure_case{"encode_broken", {"encode", "@broken.jsn"}, kx::tool_failed, "is not plain JSON"},
        failure_case{"settings_missing", {"decode", "--settings", "@none.jsn", "@plain.jsn"}, kx::tool_failed,
                     "cannot read settings"},
        failure_case{"settings_not_object", {"decode", "--settings", "@list.jsn", "@plain.jsn"}, kx::tool_failed,
                     "not a JSON object"},
        failure_case{"output_unwritable", {"encode", "@plain.jsn", "-o", "@blocker/out.jsn"}, kx::tool_failed,
                     "cannot write"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(scrambler_tool_help, help_shows_the_usage_and_succeeds) {
    auto r = run_tool({"--help"});
    EXPECT_EQ(r.code, kx::tool_ok);
    EXPECT_NE(r.out.find("usage: scrambler decode"), std::string::npos);
    // Help wins over the missing file, which would otherwise be a usage error.
    EXPECT_EQ(run_tool({"decode", "-h"}).code, kx::tool_ok);
}

}  // namespace
