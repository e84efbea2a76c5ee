// The stored JSON form: the one reader and the one writer of data files.
#include "kobaltix/core/enc.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kx_test::fw_env;
using platform::base_dir;

// These three bytes are the UTF-8 byte-order mark.
const std::string bom = "\xEF\xBB\xBF";

// This builds the stored form independently of the writer under test: the mark "zzz", then the
// text encoded with the default key.
std::string scrambled(const std::string& text) { return "zzz" + kx::scrambler().encode(text); }

// Syscfg is initialised before any test body runs, because the writer picks its form by the debug
// mode settled there. Stderr is captured from the constructor to the destructor, and gtest allows
// one such capture at a time, so tests on this fixture must not start another.
class stored_json : public ::testing::Test {
protected:
    explicit stored_json(platform::device_profile device = kx_test::on_device()) : env(device) {
        env.reg->get<kx::syscfg>().init();
        testing::internal::CaptureStderr();
    }
    ~stored_json() override { testing::internal::GetCapturedStderr(); }

    kx::mod_utils& utils() { return env.reg->get<kx::mod_utils>(); }
    std::string error_log() const { return fw_env::slurp(env.documents_file("error.log")); }
    // ASSERT needs a function returning void, and on failure it leaves only this helper: the test
    // is marked as failed but its body goes on.
    void write_document(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::file_system::write_atomic(env.documents_file(name), bytes));
    }

    fw_env env;
};

struct read_case {
    const char* label;
    std::optional<std::string> bytes;  // nullopt: no file
    nlohmann::json expected;
    // A missing file and an unreadable one both read as null; this log entry is what tells them
    // apart.
    bool logs_decoding_failure;
};

// The reader takes both forms whatever the debug mode, so files written in one mode stay
// readable in the other.
class stored_json_reader : public ::testing::TestWithParam<std::tuple<read_case, const char*>> {};

// Each case runs in its own environment, once as a device and once as a simulator, and must give
// the same value and the same logging in both.
TEST_P(stored_json_reader, reads_every_form_and_reads_anything_else_as_null) {
    const auto& [c, environment] = GetParam();
    platform::device_profile device = kx_test::on_device();
    device.environment = environment;
    fw_env env(device);
    auto& cfg = env.reg->get<kx::syscfg>();
    cfg.init();
    // If the debug mode did not follow the environment, both runs would cover the same mode, so
    // the test stops here.
    ASSERT_EQ(cfg.debug(), std::string(environment) == "simulator");
    // Nullopt leaves the file out, whereas an empty string still creates an empty one. The first
    // reads silently as null, the second logs a failure.
    if (c.bytes) {
        ASSERT_TRUE(platform::file_system::write_atomic(env.documents_file("f.jsn"), *c.bytes));
    }
    testing::internal::CaptureStderr();
    auto value = env.reg->get<kx::mod_utils>().read_file_jsnobj("f.jsn", base_dir::documents);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, c.expected);
    auto log = fw_env::slurp(env.documents_file("error.log"));
    // The comparison works both ways: a missing log entry fails the unreadable cases, and an
    // unexpected one fails the rest.
    EXPECT_EQ(log.find("Error in safe_call :safeJsnDecode") != std::string::npos, c.logs_decoding_failure) << log;
}

// The name holds a two-byte UTF-8 character. Keys are dumped in sorted order, so the text starts
// with "name", and the truncated case, cut at 12 bytes, ends in the middle of that character.
const nlohmann::json sample = {{"point", 120}, {"name", "Zoë"}, {"packs", {1, 2, 3}}};

// For example, nested(3) gives [[[1]]].
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}
// The limit comes from the reader itself, so the cases at the limit and one past it move along
// when it changes.
const int max_depth = kx::mod_utils::max_json_depth;

// Eighteen stored forms times two environments give 36 tests. The cases pair up around the edges:
// the byte-order mark is accepted after "zzz" but not before it, and the deepest allowed nesting
// is followed by one level more.
INSTANTIATE_TEST_SUITE_P(
    forms, stored_json_reader,
    ::testing::Combine(
        ::testing::Values(read_case{"plain", sample.dump(), sample, false},
                          read_case{"plain_after_bom", bom + sample.dump(2), sample, false},
                          read_case{"scrambled", scrambled(sample.dump()), sample, false},
                          read_case{"scrambled_bom", scrambled(bom + sample.dump()), sample, false},
                          read_case{"zzz_alone", "zzz", nullptr, true},
                          read_case{"empty_file", "", nullptr, true},
                          read_case{"garbage", "\x01\x02not json at all", nullptr, true},
                          read_case{"truncated_plain", sample.dump().substr(0, 12), nullptr, true},
                          read_case{"truncated_scrambled", scrambled(sample.dump()).substr(0, 20), nullptr, true},
                          read_case{"scrambled_with_another_key", "zzz" + kx::scrambler("other", 9).encode(sample.dump()),
                                    nullptr, true},
                          // The mark must open the file: a byte-order mark is looked for after it.
                          read_case{"bom_before_zzz", bom + scrambled(sample.dump()), nullptr, true},
                          read_case{"missing", std::nullopt, nullptr, false},
                          read_case{"array", "[1,\"two\",3]", nlohmann::json({1, "two", 3}), false},
                          read_case{"number", scrambled("42"), 42, false},
                          // Deeper than the reader takes is unreadable, however it is stored;
                          // brackets inside a text are no nesting.
                          read_case{"deepest_read", nested(max_depth), nlohmann::json::parse(nested(max_depth)), false},
                          read_case{"one_too_deep", nested(max_depth + 1), nullptr, true},
                          read_case{"hostile_depth", scrambled(nested(100000)), nullptr, true},
                          read_case{"brackets_in_a_text", "[\"" + std::string(1000, '[') + "\"]",
                                    nlohmann::json::array({std::string(1000, '[')}), false}),
        ::testing::Values("device", "simulator")),
    [](const auto& info) {
        // Test names look like "plain_device", so labels must be unique and keep to letters,
        // digits and underscores.
        return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param);
    });

// The text breaks off after the colon, so the parser runs out of input. The caller gets null and
// no exception, and the reason is found only in the log.
TEST_F(stored_json, a_decoding_failure_is_logged_as_a_failed_safe_call) {
    EXPECT_TRUE(utils().safe_jsn_decode("{\"a\": ").is_null());
    auto log = error_log();
    auto first = log.find("=================Error in safe_call :safeJsnDecode");
    // Without the header there is no position to search from, so the test stops here; the next
    // search starts at the header to make sure the message belongs to it.
    ASSERT_NE(first, std::string::npos) << log;
    // The second line is the reader's own message.
    EXPECT_NE(log.find("parse error", first), std::string::npos) << log;
}

TEST_F(stored_json, a_missing_resource_reads_as_null_without_a_word) {
    EXPECT_TRUE(utils().read_file_jsnobj("kobaltix_app/dat/none.jsn").is_null());
    EXPECT_EQ(error_log(), "");
}

// No base folder is passed here, unlike in the reads from documents.
TEST_F(stored_json, a_resource_reads_from_the_resource_folder_by_default) {
    env.write_resource("kobaltix_app/dat/table.jsn", scrambled(sample.dump()));
    EXPECT_EQ(utils().read_file_jsnobj("kobaltix_app/dat/table.jsn"), sample);
}

TEST_F(stored_json, outside_debug_mode_the_writer_scrambles_and_the_reader_reads_it_back) {
    ASSERT_TRUE(utils().write_file_jsnobj("w.jsn", base_dir::documents, sample));
    auto bytes = fw_env::slurp(env.documents_file("w.jsn"));
    ASSERT_TRUE(bytes.starts_with("zzz"));
    // The three bytes of the mark are not part of the encoded text and have to be dropped before
    // decoding.
    EXPECT_EQ(kx::scrambler().decode(bytes.substr(3)), sample.dump());
    EXPECT_EQ(utils().read_file_jsnobj("w.jsn", base_dir::documents), sample);
}

// The old content is much longer than the new. Had the writer only overwritten the beginning, the
// leftover x's would make the file unreadable and the read would give null.
TEST_F(stored_json, the_writer_replaces_the_whole_file) {
    write_document("w.jsn", std::string(5000, 'x'));
    ASSERT_TRUE(utils().write_file_jsnobj("w.jsn", base_dir::documents, {{"a", 1}}));
    EXPECT_EQ(utils().read_file_jsnobj("w.jsn", base_dir::documents), nlohmann::json({{"a", 1}}));
}

// The byte 0xFF never occurs in UTF-8, and the JSON library's dump() throws on it by default, so
// the writer has to handle such text in some other way. Only the beginning of the name is checked,
// which leaves open what becomes of the bad byte.
TEST_F(stored_json, a_text_that_is_not_utf8_is_still_written) {
    nlohmann::json value = {{"name", std::string("bad \xff byte")}};
    ASSERT_TRUE(utils().write_file_jsnobj("w.jsn", base_dir::documents, value));
    auto back = utils().read_file_jsnobj("w.jsn", base_dir::documents);
    ASSERT_TRUE(back.is_object());
    EXPECT_TRUE(back["name"].get<std::string>().starts_with("bad "));
}

TEST_F(stored_json, a_failed_write_gives_false_and_is_logged) {
    // A file where the folder should be: no one, root included, can open a file below it.
    write_document("blocker", "x");
    EXPECT_FALSE(utils().write_file_jsnobj("blocker/w.jsn", base_dir::documents, sample));
    auto log = error_log();
    EXPECT_NE(log.find("write_file_jsnobj"), std::string::npos) << log;
    // The failed write must also leave the file that stood in its way untouched.
    EXPECT_EQ(fw_env::slurp(env.documents_file("blocker")), "x");
}

class stored_json_debug : public stored_json {
protected:
    // A default device profile is the simulator, which settles on debug mode when the base class
    // initialises syscfg.
    stored_json_debug() : stored_json(platform::device_profile{}) {}
};

// Debug mode leaves out both the mark and the encoding, so file and encoded text equal the compact
// dump byte for byte.
TEST_F(stored_json_debug, in_debug_mode_the_writer_writes_plain_json) {
    ASSERT_TRUE(utils().write_file_jsnobj("w.jsn", base_dir::documents, sample));
    EXPECT_EQ(fw_env::slurp(env.documents_file("w.jsn")), sample.dump());
    EXPECT_EQ(utils().jsn_zzz_encode(sample), sample.dump());
}

TEST(stored_json_mode, a_file_written_in_one_mode_reads_in_the_other) {
    fw_env debug_env;  // the simulator: debug mode
    debug_env.reg->get<kx::syscfg>().init();
    auto& debug_utils = debug_env.reg->get<kx::mod_utils>();
    fw_env device_env(kx_test::on_device());
    device_env.reg->get<kx::syscfg>().init();
    auto& device_utils = device_env.reg->get<kx::mod_utils>();

    auto plain = debug_utils.jsn_zzz_encode(sample);
    auto mixed = device_utils.jsn_zzz_encode(sample);
    // If both modes produced the same text, reading it crosswise would prove nothing.
    ASSERT_NE(plain, mixed);
    EXPECT_EQ(device_utils.jsn_zzz_decode(plain), sample);
    EXPECT_EQ(debug_utils.jsn_zzz_decode(mixed), sample);
}

// This environment is a simulator, yet init never ran, so the debug mode is still unknown. Unknown
// counts as not debug for the writer, and a file written that early comes out scrambled.
TEST(stored_json_mode, before_the_debug_configuration_ran_the_writer_scrambles) {
    fw_env env;
    auto& utils = env.reg->get<kx::mod_utils>();
    EXPECT_TRUE(utils.jsn_zzz_encode(sample).starts_with("zzz"));
}

TEST(stored_json_mode, a_scrambled_debug_file_switches_debug_mode_on_a_device) {
    fw_env env(kx_test::on_device());
    // The file has to be there before init, which settles the mode. It goes through both steps of
    // the reader: unscrambling first, then skipping the byte-order mark.
    env.write_resource(kx::syscfg::debug_file, scrambled(bom + R"({"debug": true})"));
    auto& cfg = env.reg->get<kx::syscfg>();
    cfg.init();
    EXPECT_EQ(cfg.debug(), true);
    EXPECT_EQ(cfg.debug_file_value(), true);
}

TEST(stored_json_mode, the_builds_own_key_scrambles_and_reads_its_files) {
    fw_env env(kx_test::on_device());
    // Key and constant are set before init and before mod_utils is fetched, so they are in place
    // whenever the modules read them.
    env.eng->settings["storage_key"] = "a build of its own";
    env.eng->settings["storage_constant"] = 5;
    env.reg->get<kx::syscfg>().init();
    auto& utils = env.reg->get<kx::mod_utils>();
    ASSERT_TRUE(utils.write_file_jsnobj("w.jsn", base_dir::documents, sample));
    auto bytes = fw_env::slurp(env.documents_file("w.jsn"));
    // Decoding with a scrambler built from the same two values shows that the writer used them;
    // the round trip below shows that the reader does too.
    EXPECT_EQ(kx::scrambler("a build of its own", 5).decode(bytes.substr(3)), sample.dump());
    EXPECT_EQ(utils.read_file_jsnobj("w.jsn", base_dir::documents), sample);
}

}  // namespace

// Equal values of the same kinds all the way down: == alone takes 5 and 5u for one value.
bool same_value_and_kinds(const nlohmann::json& a, const nlohmann::json& b) {
    // The JSON library keeps signed, unsigned and floating numbers as separate types, which this
    // check tells apart. Equal sizes are also what lets the loops below walk b in step with a
    // without running past its end.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        // Objects keep their keys sorted, so equal objects list the same key at the same position.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same_value_and_kinds(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!same_value_and_kinds(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Plain tables take a quicker road than other texts; both must read as the full parser reads.
TEST_F(stored_json, every_text_reads_as_the_full_json_parser_reads_it) {
    // The numbers sit at the edges of the kinds: 0 is unsigned but -0 is signed, and
    // 18446744073709551616 is 2^64, one more than 64 bits hold, so it becomes a floating number.
    // Where a key is repeated the last value wins, so k is 2 and x is [3].
    for (const std::string text : {
             R"({"2":{"title":"CAT","unlocked":1,"level":-3},"10":{"ftype":".png"},"1":[true,false,null,[],{}]})",
             " \t\r\n[ 0 , -0 , 7 , -7 , 123456789012345678 , 1234567890123456789 , 18446744073709551616 ] ",
             R"([1.5, 2e3, -0.25E-2, 1E300])",
             R"({"a":"line\nbreak","b":"\u00e9\ud83d\ude00","c":"caf\u00e9 ok"})",
             "{\"utf8\":\"caf\xC3\xA9\"}",
             R"({"k":1,"k":2,"j":{"x":1,"x":[3]}})",
             R"("just a text")",
             "true",
             "{\"del\":\"\x7F\"}",
         }) {
        auto full = nlohmann::json::parse(text);
        EXPECT_TRUE(same_value_and_kinds(utils().safe_jsn_decode(text), full)) << text;
    }
    // All of these must be refused outright, not read in part: "[1] x" starts with a valid array,
    // and 1E400 is well formed but too large for a double.
    for (const std::string text : {"", "{", "[1,]", "{\"a\":1,}", "01", "-", "tru", "[1 2]", "{\"a\" 1}", "\"a\x01\"",
                                   "{\"bad\":\"\xFF\"}", "[1] x", "nul", "{1:2}", "[1E400]"})
        EXPECT_TRUE(utils().safe_jsn_decode(text).is_null()) << text;
}
