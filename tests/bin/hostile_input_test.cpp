// The built command on hostile inputs: deep nesting, very long texts, huge
// numbers and running out of memory all end with one clear line and status 2.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bin/run_binary.hpp"

namespace {

using vyr_test::run_binary;
using vyr_test::RunResult;

const std::string kManifest = std::string(VYR_FIXTURES_DIR) + "/packages/empty/manifest.json";

std::string write_events(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

RunResult replay(const std::string& events_file) {
    return run_binary({"--events-file", events_file, "--manifest-file", kManifest});
}

TEST(HostileInput, EndsWithTheReadersErrorAndNoReport) {
    const std::string long_text(10'000'000, 'a');
    const struct {
        const char* name;
        std::string events;
        std::string error;
    } cases[] = {
        // The top-level array and the event object take two of the 127 levels a
        // file may nest, so the 126th bracket of the value (column 28 + 126) fails.
        {"deep_events.json", R"([{"kind":"agent_retire","x":)" + std::string(100'000, '['),
         "recursion limit exceeded at line 1 column 154"},
        {"long_number.json", "[1" + std::string(100'000, '0') + "]", "number out of range at line 1 column 100002"},
        {"tiny_number.json", "[1e-99999999999]",
         "invalid type: floating point `0.0`, expected internally tagged enum AuthEvent at line 1 column 15"},
        {"long_text.json", R"([{"kind":"agent_retire","x":")" + long_text + R"("}])",
         "missing field `at_ms` at line 1 column 10000032"},
    };
    for (const auto& c : cases) {
        const RunResult run = replay(write_events(c.name, c.events));
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, "ERROR: events.json failed to parse: " + c.error + "\n") << c.name;
    }
}

// The command on `events_file` with its address space limited to 80 MB.
RunResult replay_in_80_mb(const std::string& events_file) {
    // Files of their own: the tests that call this run side by side.
    const std::string out = vyr_test::temporary_path();
    const std::string err = vyr_test::temporary_path();
    const std::string command = "ulimit -v 80000 && exec '" + std::string(VYR_BINARY_PATH) + "' --events-file '" +
                                events_file + "' --manifest-file '" + kManifest + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    RunResult run;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = vyr_test::take_file(out);
    run.err = vyr_test::take_file(err);
    return run;
}

TEST(HostileInput, RunningOutOfMemoryEndsWithAClearLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not combine with AddressSanitizer's shadow memory";
#endif
    // A 40 MB text needs the file's bytes and the text itself: more than the limit allows.
    const RunResult run =
        replay_in_80_mb(write_events("out_of_memory.json", "[\"" + std::string(40'000'000, 'a') + "\"]"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR: out of memory\n");
}

// The value of an unknown key is checked without being kept: within the same
// limit, the file's bytes are all the memory such a value takes.
TEST(HostileInput, UnknownValuesAreCheckedWithoutBeingKept) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not combine with AddressSanitizer's shadow memory";
#endif
    std::string numbers = "[7";
    for (int i = 1; i < 10'000'000; ++i) numbers += ",7";
    numbers += "]";
    const struct {
        const char* name;
        std::string events;
        const char* error;
    } cases[] = {
        {"unknown_text.json", R"([{"kind":"agent_retire","x":")" + std::string(40'000'000, 'a') + R"("}])",
         "missing field `at_ms` at line 1 column 40000032"},
        {"unknown_numbers.json", R"([{"kind":"agent_retire","x":)" + numbers + "}]",
         "missing field `at_ms` at line 1 column 20000031"},
        {"unknown_before_tag.json", R"([{"x":)" + numbers + R"(,"kind":"agent_retire"}])",
         "missing field `at_ms` at line 1 column 20000031"},
    };
    for (const auto& c : cases) {
        const RunResult run = replay_in_80_mb(write_events(c.name, c.events));
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, "ERROR: events.json failed to parse: " + std::string(c.error) + "\n") << c.name;
    }
}

}  // namespace
