#pragma once
// What a run leaves for the standard streams, and how it is written out.

#include <string>
#include <string_view>

namespace vyr {

// The exit status and the texts of a finished run: `diagnostics` (an "ERROR: "
// line, a usage error or the verbose lines) for standard error, then `output`
// (the report or the help) for standard output. `output_name` names the
// output in the line that a failed write of it leaves.
struct RunOutput {
    int status = 0;
    std::string diagnostics;
    std::string output;
    std::string_view output_name;
};

// Writes the diagnostics to `err_fd`, then the output to `out_fd`, and returns
// the status. A text that cannot be written ends the run with status 2 and one
// line naming it and the system's reason; the output is then not written.
int write_run_output(const RunOutput& run, int out_fd, int err_fd);

}  // namespace vyr
