/*
 * Guesses which known option a mistyped one meant, either as the single name it begins or as the
 * closest by edit distance. Both searches compare bare names but return the candidate as it was
 * passed in, dashes included, so the result is a view that lives as long as the candidate's text.
 */
#include "bin/option_suggestion.hpp"

#include <algorithm>
#include <vector>

namespace vyr {
namespace {

std::string_view bare_name(std::string_view text) {
    const std::size_t start = text.find_first_not_of('-');
    // Nothing but dashes gives an empty name.
    if (start == std::string_view::npos) return {};
    text.remove_prefix(start);
    return text.substr(0, text.find('='));
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows suffice: the swap looks two rows back.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // Two neighbours swapped cost one edit: "ab" against "ba" takes before[0] + 1 = 1
            // instead of two substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // Rotates the rows: the finished one becomes previous, and the oldest is reused as current
        // and overwritten.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::optional<std::string_view> option_begun_by(std::string_view argument,
                                                std::span<const std::string_view> candidates) {
    const std::string_view typed = bare_name(argument);
    // An empty name begins every candidate, so it must not count as a match.
    if (typed.empty()) return std::nullopt;
    std::optional<std::string_view> begun;
    for (const std::string_view candidate : candidates) {
        if (!bare_name(candidate).starts_with(typed)) continue;
        if (begun) return std::nullopt;
        begun = candidate;
    }
    return begun;
}

std::optional<std::string_view> nearest_option(std::string_view argument,
                                               std::span<const std::string_view> candidates) {
    const std::string_view typed = bare_name(argument);
    std::optional<std::string_view> best;
    std::size_t best_distance = 0;
    for (const std::string_view candidate : candidates) {
        const std::string_view name = bare_name(candidate);
        const std::size_t distance = edit_distance(typed, name);
        // "events-file" has 11 bytes and allows 3 edits; "verbose" has 7 and allows 2.
        const std::size_t allowed = std::max<std::size_t>(2, name.size() / 3);
        if (distance > allowed) continue;
        // On a tie the earlier candidate stays.
        if (!best || distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace vyr
