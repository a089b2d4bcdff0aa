#pragma once
// The snapshot order of the replay's lists. Each sort is stable and
// ascending; texts compare by their unsigned bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "auth_events/event.hpp"

namespace vyr {

// The lists of the replay that are not made in their order: those that the
// fold appends to in replay order, and principals_with_authority, which is
// made in authority_id order. Each list holds the events its records copy.
void order_principals_with_authority(std::vector<const Grant*>& list);        // granted_to, authority_id
void order_policy_versions(std::vector<const PolicyAmend*>& list);            // policy_id, version
void order_model_versions(std::vector<const ModelRegister*>& list);           // model_id, version
void order_decisions(std::vector<const Decision*>& list);                     // at_ms, decision_id
void order_loss_events(std::vector<const LossEvent*>& list);                  // at_ms, loss_id
void order_claim_events(std::vector<const ClaimEvent*>& list);                // at_ms, claim_id
void order_consequences(std::vector<const Consequence*>& list);               // at_ms, consequence_id
void order_acquisitions(std::vector<const EnterpriseAcquisition*>& list);     // at_ms, acquisition_id
void order_model_influences(std::vector<const ModelInfluenceRecord*>& list);  // at_ms, influence_id

// Sorts stably; a list already in order is only checked, which is the common case.
template <class List, class Before>
void sort_stably(List& list, Before before) {
    if (!std::is_sorted(list.begin(), list.end(), before)) std::stable_sort(list.begin(), list.end(), before);
}

// The first eight bytes of a text as a big-endian number, zeros past its end:
// two texts whose numbers differ compare as the numbers do.
inline std::uint64_t leading_bytes(std::string_view text) {
    unsigned char bytes[8] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), sizeof bytes));
    std::uint64_t value = 0;
    for (const unsigned char byte : bytes) value = value << 8 | byte;
    return value;
}

// Sorts stably by a text of each item. Most comparisons of a long list are
// settled by the texts' leading bytes, compared as numbers.
template <class Item, class TextOf>
void order_by_text(std::vector<Item>& items, TextOf text_of) {
    const auto before = [&text_of](const Item& a, const Item& b) {
        return std::string_view(text_of(a)) < std::string_view(text_of(b));
    };
    if (std::is_sorted(items.begin(), items.end(), before)) return;
    struct Keyed {
        std::uint64_t lead;
        std::size_t position;
    };
    std::vector<Keyed> keyed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed[i] = {leading_bytes(text_of(items[i])), i};
    // Ties fall back on the whole texts, then on the positions, which makes the result stable.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.lead != b.lead) return a.lead < b.lead;
        const std::string_view ta = text_of(items[a.position]);
        const std::string_view tb = text_of(items[b.position]);
        if (ta != tb) return ta < tb;
        return a.position < b.position;
    });
    std::vector<Item> ordered;
    ordered.reserve(items.size());
    for (const Keyed& k : keyed) ordered.push_back(std::move(items[k.position]));
    items = std::move(ordered);
}

// Finds items of a list sorted by a text, for texts asked in ascending order,
// by walking the list once alongside them. The items point at records that
// need not lie in memory in the list's order: those ahead are fetched early.
template <class Item, class TextOf>
class SortedTextCursor {
public:
    SortedTextCursor(const std::vector<Item>& items, TextOf text_of) : items_(items), text_of_(text_of) {}

    // The first item whose text is `text`, or none.
    const Item* find(std::string_view text) {
        constexpr std::size_t kAhead = 8;
        while (next_ < items_.size() && std::string_view(text_of_(items_[next_])) < text) {
            if constexpr (std::is_pointer_v<Item>) {
                if (next_ + kAhead < items_.size()) __builtin_prefetch(items_[next_ + kAhead]);
            }
            ++next_;
        }
        if (next_ == items_.size() || std::string_view(text_of_(items_[next_])) != text) return nullptr;
        return &items_[next_];
    }

private:
    const std::vector<Item>& items_;
    TextOf text_of_;
    std::size_t next_ = 0;
};

}  // namespace vyr
