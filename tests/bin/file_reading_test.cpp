/*
 * Checks how files are read and how their paths are shown in messages. Reading yields either the
 * file's bytes or an error number, and the tests pass that number to `describe_os_error` to
 * compare the final wording. Showing a path is independent of this: it turns arbitrary bytes into
 * valid UTF-8.
 */
#include "bin/file_reading.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bin/os_error.hpp"

namespace vyr {
namespace {

TEST(ReadWholeFile, ReturnsEveryByteAsItIs) {
    const std::string path = ::testing::TempDir() + "file_reading_bytes.json";
    // Longer than one read, with a NUL and a byte that is no UTF-8.
    std::string bytes(200000, 'x');
    // A NUL would cut the content short wherever it was handled as a C string.
    bytes[5] = '\0';
    bytes[70000] = '\xff';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const auto read = read_whole_file(path);
    // Has to be an ASSERT, because `std::get` on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), bytes);
    std::remove(path.c_str());
}

TEST(ReadWholeFile, DescribesTheFailureWithItsNumber) {
    struct Case {
        std::string path;
        std::string description;
    };
    // A plain read-only open of a directory succeeds on Linux and the read then fails, so errors
    // from both steps must reach the caller.
    const Case cases[] = {
        {"/no/such/dir/events.json", "No such file or directory (os error 2)"},
        {"", "No such file or directory (os error 2)"},
        {std::string(VYR_FIXTURES_DIR), "Is a directory (os error 21)"},
        {std::string(VYR_FIXTURES_DIR) + "/signed/events.json/x", "Not a directory (os error 20)"},
    };
    for (const Case& c : cases) {
        const auto read = read_whole_file(c.path);
        ASSERT_TRUE(std::holds_alternative<int>(read)) << c.path;
        EXPECT_EQ(describe_os_error(std::get<int>(read)), c.description) << c.path;
    }
}

TEST(PathDisplay, ReplacesEachMaximalIllFormedPartOnce) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* what;
        std::string path;
        std::string shown;
    };
    // A cut-off but so far valid sequence counts as one part: E2 80 before `z` gives one mark. A
    // byte that cannot continue its lead starts a new part: A0 may not follow ED, so ED A0 80
    // gives three.
    const Case cases[] = {
        {"plain", "dir/events.json", "dir/events.json"},
        {"valid non-ASCII", "d\xC3\xA9/\xE2\x80\x94.json", "d\xC3\xA9/\xE2\x80\x94.json"},
        {"lone continuation byte", "a\x80z", "a" + r + "z"},
        {"two continuation bytes", "a\x80\x80z", "a" + r + r + "z"},
        {"truncated three-byte sequence", "a\xE2\x80z", "a" + r + "z"},
        {"truncated four-byte sequence at the end", "a\xF0\x9F\x98", "a" + r},
        {"overlong lead", "a\xC0\xAFz", "a" + r + r + "z"},
        {"surrogate", "a\xED\xA0\x80z", "a" + r + r + r + "z"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80z", "a" + r + r + r + r + "z"},
        {"lead byte that begins nothing", "\xF8\xFF", r + r},
    };
    for (const Case& c : cases) EXPECT_EQ(path_display(c.path), c.shown) << c.what;
}

}  // namespace
}  // namespace vyr
