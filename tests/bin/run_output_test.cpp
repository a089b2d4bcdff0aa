/*
 * Checks how a finished RunOutput is written to two file descriptors and which exit status
 * results. Diagnostics go to the second descriptor first, then the output goes to the first. When
 * both writes succeed the run's own status is returned; a failed write turns it into 2.
 * CapturedStream supplies either a temporary file that can be read back or the device whose writes
 * fail.
 */
#include "bin/run_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace vyr {
namespace {

// On Linux this device can be opened like a file, but writing to it fails with ENOSPC, error 28.
constexpr const char* kFull = "/dev/full";

// A file that a stream is written to, read back once closed.
struct CapturedStream {
    std::string path;
    int fd = -1;

    explicit CapturedStream(const std::string& target) : path(target) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~CapturedStream() {
        if (fd >= 0) ::close(fd);
        // The comparison is by content, since `path` is a std::string; it keeps the device from
        // being removed with the temporary files.
        if (path != kFull) std::remove(path.c_str());
    }
    // Opens the path anew and reads from its start, independently of the write position of `fd`.
    std::string text() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

std::string temporary(const char* name) { return ::testing::TempDir() + name; }

TEST(WriteRunOutput, WritesTheDiagnosticsThenTheOutputAndKeepsTheStatus) {
    CapturedStream out(temporary("run_output_out"));
    CapturedStream err(temporary("run_output_err"));
    const RunOutput run{.status = 1, .diagnostics = "lines\n", .output = "{}\n", .output_name = "the report"};
    EXPECT_EQ(write_run_output(run, out.fd, err.fd), 1);
    EXPECT_EQ(out.text(), "{}\n");
    EXPECT_EQ(err.text(), "lines\n");
}

TEST(WriteRunOutput, AFailedWriteEndsWithStatusTwoAndItsReason) {
    constexpr const char* kNoSpace = "No space left on device (os error 28)";
    struct Case {
        const char* what;
        RunOutput run;
        bool output_fails;  // otherwise the diagnostics' stream fails
        const char* err;    // what the working stream holds afterwards
    };
    const Case cases[] = {
        {"report",
         {.status = 0, .output = "{}\n", .output_name = "the report"},
         true,
         "ERROR: cannot write the report to standard output: "},
        {"help",
         {.status = 0, .output = "Usage\n", .output_name = "the help"},
         true,
         "ERROR: cannot write the help to standard output: "},
        {"verbose lines and report",
         {.status = 1, .diagnostics = "[independent] x\n", .output = "{}\n", .output_name = "the report"},
         false,
         ""},
        {"error line", {.status = 2, .diagnostics = "ERROR: x\n"}, false, ""},
    };
    for (const Case& c : cases) {
        CapturedStream working(temporary("run_output_working"));
        CapturedStream full(kFull);
        // The second descriptor takes the diagnostics, so swapping the two streams chooses which
        // write fails.
        const int status = c.output_fails ? write_run_output(c.run, full.fd, working.fd)
                                          : write_run_output(c.run, working.fd, full.fd);
        EXPECT_EQ(status, 2) << c.what;
        // An empty `err` means the working stream must stay empty; otherwise the reason and a line
        // end follow the prefix.
        const std::string expected = *c.err == '\0' ? "" : std::string(c.err) + kNoSpace + "\n";
        // Lost diagnostics stop the run before its output.
        EXPECT_EQ(working.text(), expected) << c.what;
    }
}

}  // namespace
}  // namespace vyr
