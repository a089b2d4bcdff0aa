/*
 * Pins the order of the colour rule: a non-empty NO_COLOR refuses, then a non-empty CLICOLOR_FORCE
 * grants colour even without a terminal. Otherwise a terminal is needed and CLICOLOR=0 turns it
 * off. A usable TERM is enough there, and CLICOLOR or CI can make up for a missing one.
 */
#include "bin/terminal_colour.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(ColourWanted, FollowsTheRuleInOrder) {
    struct Case {
        const char* what;
        ColourEnvironment env;
        bool is_terminal;
        bool expected;
    };
    // Fields left out are unset, which differs from empty: an empty CI still counts as set, while
    // an empty NO_COLOR or CLICOLOR_FORCE has no effect.
    const Case cases[] = {
        {"terminal with a real TERM", {.term = "xterm"}, true, true},
        {"terminal with TERM=dumb", {.term = "dumb"}, true, false},
        {"terminal without TERM", {}, true, false},
        {"terminal without TERM but CLICOLOR set", {.clicolor = "1"}, true, true},
        {"terminal without TERM but CI set", {.ci = ""}, true, true},
        {"dumb terminal but CI set", {.term = "dumb", .ci = "true"}, true, true},
        {"not a terminal", {.term = "xterm", .ci = "1"}, false, false},
        {"not a terminal, forced", {.clicolor_force = "1"}, false, true},
        {"empty CLICOLOR_FORCE does not force", {.clicolor_force = ""}, false, false},
        {"NO_COLOR beats CLICOLOR_FORCE", {.no_color = "1", .clicolor_force = "1"}, false, false},
        {"empty NO_COLOR is no refusal", {.no_color = "", .term = "xterm"}, true, true},
        {"CLICOLOR=0 turns a terminal off", {.clicolor = "0", .term = "xterm"}, true, false},
        {"CLICOLOR_FORCE beats CLICOLOR=0", {.clicolor_force = "1", .clicolor = "0"}, true, true},
        {"CLICOLOR=00 is not 0", {.clicolor = "00"}, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_wanted(c.env, c.is_terminal), c.expected) << c.what;
}

}  // namespace
}  // namespace vyr
