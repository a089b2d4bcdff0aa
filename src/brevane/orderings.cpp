#include "brevane/orderings.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <tuple>
#include <utility>

namespace vyr {
namespace {

// Puts list[order[i]] at position i, following the permutation's cycles so
// that no second copy of the list is ever held.
template <typename Entry>
void apply_order(std::vector<Entry>& list, std::vector<std::size_t>& order) {
    constexpr std::size_t kPlaced = static_cast<std::size_t>(-1);
    for (std::size_t start = 0; start < list.size(); ++start) {
        if (order[start] == kPlaced || order[start] == start) continue;
        Entry held = std::move(list[start]);
        std::size_t target = start;
        while (order[target] != start) {
            const std::size_t source = order[target];
            list[target] = std::move(list[source]);
            order[target] = kPlaced;
            target = source;
        }
        list[target] = std::move(held);
        order[target] = kPlaced;
    }
}

// Sorts stably by the tuple that `key` gives for an entry. Texts enter the
// tuple as string_views, which compare by unsigned bytes, shorter first. The
// entries' positions are sorted and each entry is then moved into place, since
// records are large; a list already in order is left as it is.
template <typename Entry, typename Key>
void order_by(std::vector<Entry>& list, Key key) {
    const auto before = [&key](const Entry& a, const Entry& b) { return key(a) < key(b); };
    if (std::is_sorted(list.begin(), list.end(), before)) return;
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(list[a], list[b]); });
    apply_order(list, order);
}

// The same order as order_by with the key (lead(e), rest(e)), for lists whose
// entries arrive in runs that share `lead` (the indexes give several entries
// per decision or loss): the runs are sorted stably by `lead`, and only where
// runs with an equal `lead` meet are their entries sorted stably by `rest`.
// Stability makes the two steps equal to one sort on the whole key.
template <typename Entry, typename Lead, typename Rest>
void order_by_runs(std::vector<Entry>& list, Lead lead, Rest rest) {
    const auto before = [&](const Entry& a, const Entry& b) {
        return std::tuple(lead(a), rest(a)) < std::tuple(lead(b), rest(b));
    };
    if (std::is_sorted(list.begin(), list.end(), before)) return;
    std::vector<std::size_t> run_starts;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i == 0 || lead(list[i]) != lead(list[i - 1])) run_starts.push_back(i);
    }
    const auto run_end = [&](std::size_t run) {
        return run + 1 < run_starts.size() ? run_starts[run + 1] : list.size();
    };
    std::vector<std::size_t> runs(run_starts.size());
    std::iota(runs.begin(), runs.end(), std::size_t{0});
    sort_stably(runs, [&](std::size_t a, std::size_t b) {
        return lead(list[run_starts[a]]) < lead(list[run_starts[b]]);
    });
    std::vector<std::size_t> order;
    order.reserve(list.size());
    for (std::size_t first = 0; first < runs.size();) {
        std::size_t last = first + 1;
        while (last < runs.size() && lead(list[run_starts[runs[last]]]) == lead(list[run_starts[runs[first]]])) {
            ++last;
        }
        const std::size_t slice = order.size();
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t i = run_starts[runs[r]]; i < run_end(runs[r]); ++i) order.push_back(i);
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(slice), order.end(),
                         [&](std::size_t a, std::size_t b) { return rest(list[a]) < rest(list[b]); });
        first = last;
    }
    apply_order(list, order);
}

std::string_view text_or_empty(const OptText& text) {
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

void order_principals_with_authority(std::vector<PrincipalAuthority>& list) {
    order_by(list, [](const PrincipalAuthority& e) {
        return std::tuple(std::string_view(e.principal_id), std::string_view(e.authority_id));
    });
}

void order_active_grants(std::vector<ActiveGrant>& list) {
    order_by(list, [](const ActiveGrant& e) { return std::string_view(e.authority_id); });
}

void order_active_revocations(std::vector<ActiveRevocation>& list) {
    order_by(list, [](const ActiveRevocation& e) { return std::string_view(e.authority_id); });
}

void order_active_policies(TextList& list) {
    order_by(list, [](const std::string& e) { return std::string_view(e); });
}

void order_policy_versions(std::vector<PolicyVersion>& list) {
    order_by(list,
             [](const PolicyVersion& e) { return std::tuple(std::string_view(e.policy_id), e.version); });
}

void order_model_versions(std::vector<ModelVersion>& list) {
    order_by(list, [](const ModelVersion& e) { return std::tuple(std::string_view(e.model_id), e.version); });
}

void order_decisions(std::vector<DecisionRecord>& list) {
    order_by(list,
             [](const DecisionRecord& e) { return std::tuple(e.at_ms, std::string_view(e.decision_id)); });
}

void order_active_suspensions(std::vector<ActiveSuspension>& list) {
    order_by(list, [](const ActiveSuspension& e) { return std::string_view(e.authority_id); });
}

void order_expired_authorities(std::vector<ExpiredAuthority>& list) {
    order_by(list, [](const ExpiredAuthority& e) { return std::string_view(e.authority_id); });
}

void order_responsibility_index(std::vector<ResponsibilityEntry>& list) {
    order_by_runs(
        list, [](const ResponsibilityEntry& e) { return std::string_view(e.decision_id); },
        [](const ResponsibilityEntry& e) {
            return std::tuple(std::string_view(e.responsibility_type), std::string_view(e.principal));
        });
}

void order_loss_events(std::vector<LossEventRecord>& list) {
    order_by(list, [](const LossEventRecord& e) { return std::tuple(e.at_ms, std::string_view(e.loss_id)); });
}

void order_claim_events(std::vector<ClaimEventRecord>& list) {
    order_by(list,
             [](const ClaimEventRecord& e) { return std::tuple(e.at_ms, std::string_view(e.claim_id)); });
}

void order_loss_lineage_index(std::vector<LossLineageEntry>& list) {
    order_by_runs(
        list, [](const LossLineageEntry& e) { return std::string_view(e.loss_event_id); },
        [](const LossLineageEntry& e) {
            return std::tuple(std::string_view(e.layer), std::string_view(e.reference), text_or_empty(e.principal));
        });
}

void order_consequences(std::vector<ConsequenceRecord>& list) {
    order_by(list, [](const ConsequenceRecord& e) {
        return std::tuple(e.at_ms, std::string_view(e.consequence_id));
    });
}

void order_acquisitions(std::vector<AcquisitionRecord>& list) {
    order_by(list, [](const AcquisitionRecord& e) {
        return std::tuple(e.at_ms, std::string_view(e.acquisition_id));
    });
}

void order_model_influences(std::vector<ModelInfluence>& list) {
    order_by(list,
             [](const ModelInfluence& e) { return std::tuple(e.at_ms, std::string_view(e.influence_id)); });
}

}  // namespace vyr
