#include "bin/run_output.hpp"

#include "bin/os_error.hpp"
#include "bin/stream_writing.hpp"
#include "bin/text_template.hpp"

namespace vyr {
namespace {

constexpr int kWriteFailureStatus = 2;
constexpr std::string_view kCannotWrite = "ERROR: cannot write {} to {}: {}\n";
constexpr std::string_view kVerboseLines = "the verbose lines";
constexpr std::string_view kStandardOutput = "standard output";
constexpr std::string_view kStandardError = "standard error";

}  // namespace

int write_run_output(const RunOutput& run, int out_fd, int err_fd) {
    if (const int error = write_all(err_fd, run.diagnostics)) {
        // A failed run's line that cannot be written leaves its status as it is;
        // lost verbose lines turn a finished run into a failed one.
        if (run.status == kWriteFailureStatus) return run.status;
        write_all(err_fd, fill_template(kCannotWrite, {kVerboseLines, kStandardError, describe_os_error(error)}));
        return kWriteFailureStatus;
    }
    if (const int error = write_all(out_fd, run.output)) {
        write_all(err_fd, fill_template(kCannotWrite, {run.output_name, kStandardOutput, describe_os_error(error)}));
        return kWriteFailureStatus;
    }
    return run.status;
}

}  // namespace vyr
