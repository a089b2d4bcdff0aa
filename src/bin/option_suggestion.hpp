#pragma once
// The nearest known option name for a misspelled one.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vyr {

// Optimal string alignment distance: insertions, deletions, substitutions and
// swaps of two neighbouring bytes each count one.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The one candidate whose name `argument` begins, both without leading dashes
// and `argument` without any "=value"; none when it begins several or none.
std::optional<std::string_view> option_begun_by(std::string_view argument,
                                                std::span<const std::string_view> candidates);

// The candidate (written with its leading dashes) closest to `argument`, compared
// without leading dashes and without any "=value"; none when even the closest
// one differs in more than a third of its name (at least two edits allowed).
std::optional<std::string_view> nearest_option(std::string_view argument, std::span<const std::string_view> candidates);

}  // namespace vyr
