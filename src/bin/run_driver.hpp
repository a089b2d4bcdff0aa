#pragma once
// One run of the command, from the process arguments to the exit status.

#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "bin/command_line.hpp"
#include "bin/run_output.hpp"

namespace vyr {

// True when every event's own signature text is exactly 148 bytes long
// (an empty list passes).
bool every_event_has_signature(const std::vector<AuthEvent>& events);

// Equal length and equal bytes once A-Z are mapped to a-z on both sides.
bool verdict_names_match(std::string_view actual, std::string_view expected);

// Everything after the command line: reads the package, replays, compares and
// verifies when asked; gives the verbose lines and the report with status 0 or
// 1, or the "ERROR: " line (or nothing) with status 2.
RunOutput run_replay(const Args& args);

// The whole run over the process arguments and the standard streams.
int run_command(int argc, const char* const* argv);

}  // namespace vyr
