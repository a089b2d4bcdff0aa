/*
 * Runs three name-matching functions over small tables of typed text: a distance between two
 * strings, the closest option within some reach, and the one option that a typed name begins. The
 * last two complement each other: --events lies too far from --events-file for the distance
 * search, yet the prefix search finds it. Both return an optional, and a null expected value in a
 * table stands for an empty one.
 */
#include "bin/option_suggestion.hpp"

#include <gtest/gtest.h>

#include <array>

namespace vyr {
namespace {

TEST(EditDistance, CountsEachEditOnce) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t distance;
    };
    // An empty string costs the other's whole length. From kitten to sitting it takes two
    // substitutions and one insertion.
    const Case cases[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"verbose", "verbose", 0},
        {"verbos", "verbose", 1},           // one insertion
        {"verbosee", "verbose", 1},         // one deletion
        {"verbase", "verbose", 1},          // one substitution
        {"evnets-file", "events-file", 1},  // one swap of neighbours
        {"ca", "abc", 3},                   // a swap cannot be edited again
        {"kitten", "sitting", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

TEST(NearestOption, SuggestsTheClosestNameWithinReach) {
    const std::array<std::string_view, 4> names = {"--events-file", "--manifest-file", "--verbose", "--help"};
    struct Case {
        const char* typed;
        const char* expected;  // nullptr: no suggestion
    };
    const Case cases[] = {
        {"--verbos", "--verbose"},
        {"--evnets-file", "--events-file"},
        {"--manifest-fle=x.json", "--manifest-file"},  // the value plays no part
        {"-verbose", "--verbose"},                     // one dash too few
        {"--hlep", "--help"},
        {"--colour", nullptr},
        {"--events", nullptr},  // five letters short of "events-file"
        {"--", nullptr},
    };
    for (const Case& c : cases) {
        const auto nearest = nearest_option(c.typed, names);
        if (c.expected == nullptr) {
            EXPECT_FALSE(nearest.has_value()) << c.typed << " -> " << nearest.value_or("");
        } else {
            // The fallback text makes a missing suggestion show up as a plain mismatch, without
            // reading an empty optional.
            EXPECT_EQ(nearest.value_or("(none)"), c.expected) << c.typed;
        }
    }
}

TEST(OptionBegunBy, NamesTheOneOptionThatTheTypedNameBegins) {
    const std::array<std::string_view, 4> names = {"--events-file", "--verify-signatures", "--verbose", "--help"};
    struct Case {
        const char* typed;
        const char* expected;  // nullptr: no suggestion
    };
    // Dashes and everything from the equals sign on play no part, so "--" and "--=x" leave an
    // empty name, which begins all four options and picks none.
    const Case cases[] = {
        {"--events", "--events-file"},
        {"--events=e.json", "--events-file"},  // the value plays no part
        {"-e", "--events-file"},
        {"--verify", "--verify-signatures"},
        {"--ver", nullptr},  // begins two names
        {"--events-file-x", nullptr},
        {"--", nullptr},
        {"--=x", nullptr},
    };
    for (const Case& c : cases) {
        const auto begun = option_begun_by(c.typed, names);
        if (c.expected == nullptr) {
            EXPECT_FALSE(begun.has_value()) << c.typed << " -> " << begun.value_or("");
        } else {
            EXPECT_EQ(begun.value_or("(none)"), c.expected) << c.typed;
        }
    }
}

TEST(NearestOption, TakesTheFirstOfEquallyCloseNames) {
    const std::array<std::string_view, 2> twins = {"--ab", "--ba"};
    // Either name is one substitution away from --aa, so the order of the array decides.
    EXPECT_EQ(nearest_option("--aa", twins).value_or(""), "--ab");
}

}  // namespace
}  // namespace vyr
