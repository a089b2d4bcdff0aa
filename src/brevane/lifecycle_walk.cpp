#include "brevane/lifecycle_walk.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "brevane/text_table.hpp"

namespace vyr {
namespace {

// The walk of a Grant event G up to a decision at t visits the lifecycle
// events of G's authority after G's at_ms and at or before t. A Revoke or an
// AuthorityExpire among them rejects G; otherwise G stands unless the last
// suspension or reinstatement among them suspends. So G covers t exactly when
// at_ms(G) <= t < end(G), end(G) being the earlier of its expiry and the first
// rejecting event after at_ms(G), and either
//  - no suspension or reinstatement of the authority lies in (at_ms(G), t]: an
//    interval from at_ms(G) up to the first such event after it; or
//  - the last suspension or reinstatement at or before t reinstates: the
//    authority is free at t, whatever the grant.
// Both tests are answered from per-authority lists instead of walking the
// sequence once per grant and decision.

enum class LifecycleEffect { Reject, Suspend, Reinstate };

constexpr std::size_t kNoLifecycle = static_cast<std::size_t>(-1);

struct LifecycleStep {
    const std::string* authority_id;
    LifecycleEffect effect;
};

// The effect of an event on the lifecycle of its authority; other kinds have none.
std::optional<LifecycleStep> lifecycle_step(const AuthEvent& event) {
    if (const auto* revoke = std::get_if<Revoke>(&event)) {
        return LifecycleStep{&revoke->authority_id, LifecycleEffect::Reject};
    }
    if (const auto* expire = std::get_if<AuthorityExpire>(&event)) {
        return LifecycleStep{&expire->authority_id, LifecycleEffect::Reject};
    }
    if (const auto* suspend = std::get_if<AuthoritySuspend>(&event)) {
        return LifecycleStep{&suspend->authority_id, LifecycleEffect::Suspend};
    }
    if (const auto* reinstate = std::get_if<AuthorityReinstate>(&event)) {
        return LifecycleStep{&reinstate->authority_id, LifecycleEffect::Reinstate};
    }
    return std::nullopt;
}

// One authority's lifecycle events of the replay sequence, whose times ascend.
struct Lifecycle {
    std::vector<std::uint64_t> reject_times;
    // One turn per distinct time of a suspension or reinstatement; the last of
    // them at that time, in sequence order, decides whether the turn frees.
    std::vector<std::uint64_t> turn_times;
    std::vector<bool> turn_frees;
    // For each turn, the first turn at or after it that frees; one more entry
    // for the end, and the turn count where no turn frees.
    std::vector<std::size_t> next_freeing_turn;
};

// The lifecycles of the authorities that have lifecycle events, and where
// each authority_id's lifecycle is.
struct Lifecycles {
    std::vector<Lifecycle> of_authority;
    TextTable<std::size_t> index;
};

Lifecycles collect_lifecycles(const ReplaySequence& sequence) {
    Lifecycles lifecycles;
    for (const AuthEvent* event : sequence) {
        const std::optional<LifecycleStep> step = lifecycle_step(*event);
        if (!step) continue;
        const auto [index, added] = lifecycles.index.try_emplace(*step->authority_id, lifecycles.of_authority.size());
        if (added) lifecycles.of_authority.emplace_back();
        Lifecycle& lifecycle = lifecycles.of_authority[*index];
        const std::uint64_t at_ms = event_at_ms(*event);
        if (step->effect == LifecycleEffect::Reject) {
            lifecycle.reject_times.push_back(at_ms);
            continue;
        }
        const bool frees = step->effect == LifecycleEffect::Reinstate;
        if (!lifecycle.turn_times.empty() && lifecycle.turn_times.back() == at_ms) {
            lifecycle.turn_frees.back() = frees;
        } else {
            lifecycle.turn_times.push_back(at_ms);
            lifecycle.turn_frees.push_back(frees);
        }
    }
    for (Lifecycle& lifecycle : lifecycles.of_authority) {
        const std::size_t turns = lifecycle.turn_times.size();
        lifecycle.next_freeing_turn.assign(turns + 1, turns);
        for (std::size_t turn = turns; turn-- > 0;) {
            lifecycle.next_freeing_turn[turn] =
                lifecycle.turn_frees[turn] ? turn : lifecycle.next_freeing_turn[turn + 1];
        }
    }
    return lifecycles;
}

// The index of the first time above `at_ms`.
std::size_t first_after(const std::vector<std::uint64_t>& times, std::uint64_t at_ms) {
    return static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), at_ms) - times.begin());
}

bool free_at(const Lifecycle& lifecycle, std::uint64_t at_ms) {
    const std::size_t after = first_after(lifecycle.turn_times, at_ms);
    return after == 0 || lifecycle.turn_frees[after - 1];
}

// The first time after `at_ms` at which the authority is free again.
std::optional<std::uint64_t> next_free_time(const Lifecycle& lifecycle, std::uint64_t at_ms) {
    const std::size_t turn = lifecycle.next_freeing_turn[first_after(lifecycle.turn_times, at_ms)];
    if (turn == lifecycle.turn_times.size()) return std::nullopt;
    return lifecycle.turn_times[turn];
}

// The principals that grants are made to and the capabilities of their
// scopes, numbered, so that grants and decisions are grouped by integers.
struct Names {
    TextTable<std::uint32_t> principals;
    TextTable<std::uint32_t> capabilities;
};

// A principal's number and a capability's, as one key.
std::uint64_t group_key(std::uint32_t principal, std::uint32_t capability) {
    return std::uint64_t{principal} << 32 | capability;
}

// One Grant event under one of its capabilities; the ends are exclusive.
struct GrantSpan {
    std::uint64_t group = 0;               // granted_to and capability
    std::size_t authority = kNoLifecycle;  // its authority's lifecycle by number, which groups the authority's spans
    std::uint64_t at_ms = 0;
    std::uint64_t end_ms = 0;              // expiry or first rejection after at_ms
    std::uint64_t unturned_end_ms = 0;     // also no later than the first turn after at_ms
    const Lifecycle* lifecycle = nullptr;  // none when the authority has no lifecycle event

    auto key() const { return std::tie(group, authority, at_ms); }
};

std::vector<GrantSpan> grant_spans(const ReplaySequence& sequence, const Lifecycles& lifecycles, Names& names) {
    std::vector<const Grant*> grants;
    std::size_t scope_texts = 0;
    for (const AuthEvent* event : sequence) {
        if (const auto* grant = std::get_if<Grant>(event)) {
            grants.push_back(grant);
            scope_texts += grant->scope.size();
        }
    }
    // Sized once: the tables and the list hold up to one entry per grant or scope text.
    names.principals = TextTable<std::uint32_t>(grants.size());
    std::vector<GrantSpan> spans;
    spans.reserve(scope_texts);
    std::vector<std::uint32_t> capabilities;
    for (const Grant* grant : grants) {
        GrantSpan span{.at_ms = grant->at_ms, .end_ms = grant->effective_expiry_at_ms};
        if (const std::size_t* found = lifecycles.index.find(grant->authority_id)) {
            span.authority = *found;
            span.lifecycle = &lifecycles.of_authority[*found];
            const std::vector<std::uint64_t>& rejects = span.lifecycle->reject_times;
            const std::size_t reject = first_after(rejects, grant->at_ms);
            if (reject < rejects.size()) span.end_ms = std::min(span.end_ms, rejects[reject]);
        }
        span.unturned_end_ms = span.end_ms;
        if (span.lifecycle != nullptr) {
            const std::vector<std::uint64_t>& turns = span.lifecycle->turn_times;
            const std::size_t turn = first_after(turns, grant->at_ms);
            if (turn < turns.size()) span.unturned_end_ms = std::min(span.end_ms, turns[turn]);
        }
        if (span.at_ms >= span.end_ms) continue;  // covers no time at all

        const std::uint32_t principal = text_number(names.principals, grant->granted_to);
        // A capability listed twice covers nothing more.
        capabilities.clear();
        for (const std::string& capability : grant->scope) {
            capabilities.push_back(text_number(names.capabilities, capability));
        }
        std::sort(capabilities.begin(), capabilities.end());
        capabilities.erase(std::unique(capabilities.begin(), capabilities.end()), capabilities.end());
        for (const std::uint32_t capability : capabilities) {
            span.group = group_key(principal, capability);
            spans.push_back(span);
        }
    }
    std::sort(spans.begin(), spans.end(), [](const GrantSpan& a, const GrantSpan& b) { return a.key() < b.key(); });
    return spans;
}

struct DecisionPoint {
    std::uint64_t group = 0;  // actor and capability
    std::uint64_t at_ms = 0;
    std::size_t decision = 0;  // its index among the decisions

    auto key() const { return std::tie(group, at_ms, decision); }
};

// Only decisions whose actor and capability some grant span names can be covered.
std::vector<DecisionPoint> decision_points(const std::vector<const Decision*>& decisions, const Names& names) {
    std::vector<DecisionPoint> points;
    for (std::size_t index = 0; index < decisions.size(); ++index) {
        const Decision& decision = *decisions[index];
        const std::uint32_t* principal = names.principals.find(decision.actor_principal);
        const std::uint32_t* capability = names.capabilities.find(decision.capability);
        if (principal == nullptr || capability == nullptr) continue;
        points.push_back({group_key(*principal, *capability), decision.at_ms, index});
    }
    std::sort(points.begin(), points.end(),
              [](const DecisionPoint& a, const DecisionPoint& b) { return a.key() < b.key(); });
    return points;
}

// The decisions of one actor and capability, ascending by at_ms. Covered ones
// are linked past, so that every decision is covered once and skipped after.
struct DecisionGroup {
    std::span<const DecisionPoint> points;
    std::vector<std::size_t> next_open;  // a disjoint-set forest; points.size() closes it
    std::vector<bool>& covered;
};

DecisionGroup open_group(std::span<const DecisionPoint> points, std::vector<bool>& covered) {
    DecisionGroup group{.points = points, .next_open = std::vector<std::size_t>(points.size() + 1), .covered = covered};
    std::iota(group.next_open.begin(), group.next_open.end(), std::size_t{0});
    return group;
}

// The first uncovered point at or after `k`.
std::size_t open_from(DecisionGroup& group, std::size_t k) {
    std::size_t root = k;
    while (group.next_open[root] != root) root = group.next_open[root];
    while (group.next_open[k] != root) k = std::exchange(group.next_open[k], root);
    return root;
}

// The first uncovered point at or after the time.
std::size_t open_at(DecisionGroup& group, std::uint64_t at_ms) {
    const auto first = std::lower_bound(group.points.begin(), group.points.end(), at_ms,
                                        [](const DecisionPoint& point, std::uint64_t t) { return point.at_ms < t; });
    return open_from(group, static_cast<std::size_t>(first - group.points.begin()));
}

std::size_t cover(DecisionGroup& group, std::size_t k) {
    group.covered[group.points[k].decision] = true;
    group.next_open[k] = k + 1;
    return open_from(group, k + 1);
}

// Covers every decision in [from, to).
void cover_span(DecisionGroup& group, std::uint64_t from, std::uint64_t to) {
    for (std::size_t k = open_at(group, from); k < group.points.size() && group.points[k].at_ms < to;) {
        k = cover(group, k);
    }
}

// Covers every decision in [from, to) at which the authority is free, jumping
// over each suspended stretch.
void cover_while_free(DecisionGroup& group, const Lifecycle& lifecycle, std::uint64_t from, std::uint64_t to) {
    std::size_t k = open_at(group, from);
    while (k < group.points.size() && group.points[k].at_ms < to) {
        const std::uint64_t at_ms = group.points[k].at_ms;
        if (free_at(lifecycle, at_ms)) {
            k = cover(group, k);
            continue;
        }
        const std::optional<std::uint64_t> free_again = next_free_time(lifecycle, at_ms);
        if (!free_again || *free_again >= to) return;
        k = open_at(group, *free_again);
    }
}

void cover_group(std::span<const GrantSpan> spans, DecisionGroup& group) {
    for (const GrantSpan& span : spans) cover_span(group, span.at_ms, span.unturned_end_ms);
    // Per authority, the union of its grants' spans, in at_ms order.
    for (std::size_t first = 0; first < spans.size();) {
        const GrantSpan& start = spans[first];
        std::uint64_t from = start.at_ms;
        std::uint64_t to = start.end_ms;
        std::size_t next = first + 1;
        for (; next < spans.size() && spans[next].authority == start.authority; ++next) {
            if (spans[next].at_ms > to) {
                if (start.lifecycle != nullptr) cover_while_free(group, *start.lifecycle, from, to);
                from = spans[next].at_ms;
            }
            to = std::max(to, spans[next].end_ms);
        }
        if (start.lifecycle != nullptr) cover_while_free(group, *start.lifecycle, from, to);
        first = next;
    }
}

// The end of the run of entries that share `list[first]`'s group.
template <typename Entry>
std::size_t group_end(const std::vector<Entry>& list, std::size_t first) {
    std::size_t end = first + 1;
    while (end < list.size() && list[end].group == list[first].group) ++end;
    return end;
}

}  // namespace

std::vector<bool> decisions_covered(const std::vector<const Decision*>& decisions, const ReplaySequence& sequence) {
    const Lifecycles lifecycles = collect_lifecycles(sequence);
    Names names;
    const std::vector<GrantSpan> spans = grant_spans(sequence, lifecycles, names);
    const std::vector<DecisionPoint> points = decision_points(decisions, names);
    std::vector<bool> covered(decisions.size(), false);
    // Every Grant event counts on its own, excluded grants and repeated ids included.
    std::size_t s = 0;
    std::size_t p = 0;
    while (s < spans.size() && p < points.size()) {
        if (spans[s].group < points[p].group) {
            s = group_end(spans, s);
        } else if (points[p].group < spans[s].group) {
            p = group_end(points, p);
        } else {
            const std::size_t spans_end = group_end(spans, s);
            const std::size_t points_end = group_end(points, p);
            DecisionGroup group = open_group(std::span(points).subspan(p, points_end - p), covered);
            cover_group(std::span(spans).subspan(s, spans_end - s), group);
            s = spans_end;
            p = points_end;
        }
    }
    return covered;
}

}  // namespace vyr
