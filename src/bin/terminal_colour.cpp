/*
 * Decides whether a stream gets colour: five environment settings are read into optional views,
 * then weighed in a fixed order together with a terminal test that the caller of colour_wanted
 * supplies.
 */
#include "bin/terminal_colour.hpp"

#include <unistd.h>

#include <cstdlib>

namespace vyr {
namespace {

std::optional<std::string_view> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // The view points at the environment's own storage, so a later setenv or putenv can leave it
    // stale.
    return std::string_view(value);
}

bool set_and_not_empty(const std::optional<std::string_view>& value) { return value.has_value() && !value->empty(); }

}  // namespace

ColourEnvironment read_colour_environment() {
    return ColourEnvironment{
        .no_color = environment_value("NO_COLOR"),
        .clicolor_force = environment_value("CLICOLOR_FORCE"),
        .clicolor = environment_value("CLICOLOR"),
        .term = environment_value("TERM"),
        .ci = environment_value("CI"),
    };
}

// The tests stand in this order: an explicit refusal beats an explicit demand,
// and both beat what the stream itself suggests.
bool colour_wanted(const ColourEnvironment& env, bool is_terminal) {
    if (set_and_not_empty(env.no_color)) return false;
    if (set_and_not_empty(env.clicolor_force)) return true;
    // Only the exact text "0" refuses; an unset variable compares unequal and falls through.
    if (env.clicolor == "0") return false;
    if (!is_terminal) return false;
    return (env.term.has_value() && *env.term != "dumb") || env.clicolor.has_value() || env.ci.has_value();
}

bool colour_wanted_for(int fd) { return colour_wanted(read_colour_environment(), ::isatty(fd) == 1); }

}  // namespace vyr
