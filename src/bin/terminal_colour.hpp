#pragma once
// Whether the command-line parser may colour what it writes to a stream.

#include <optional>
#include <string_view>

namespace vyr {

// The environment settings that decide colour; none when unset.
struct ColourEnvironment {
    std::optional<std::string_view> no_color;
    std::optional<std::string_view> clicolor_force;
    std::optional<std::string_view> clicolor;
    std::optional<std::string_view> term;
    std::optional<std::string_view> ci;
};

// The settings as the process environment holds them now.
ColourEnvironment read_colour_environment();

// True when output to a stream (a terminal or not) should be coloured.
bool colour_wanted(const ColourEnvironment& env, bool is_terminal);

// Colour for the stream behind `fd`, by the environment and whether it is a terminal.
bool colour_wanted_for(int fd);

}  // namespace vyr
