#pragma once
// One run of the command, from the process arguments to the exit status.

#include <iosfwd>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "bin/command_line.hpp"

namespace vyr {

// True when every event's own signature text is exactly 148 bytes long
// (an empty list passes).
bool every_event_has_signature(const std::vector<AuthEvent>& events);

// Equal length and equal bytes once A-Z are mapped to a-z on both sides.
bool verdict_names_match(std::string_view actual, std::string_view expected);

// Everything after the command line: reads the package, replays, compares,
// verifies when asked, writes the verbose lines and the report; returns 0, 1 or 2.
int run_replay(const Args& args, std::ostream& out, std::ostream& err);

// The whole run over the process arguments and the standard streams.
int run_command(int argc, const char* const* argv);

}  // namespace vyr
