#pragma once
// A hash table from texts to small values, for joins by equal text. The keys
// are views of texts that outlive the table. Nothing iterates it, so its
// order never reaches an output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace vyr {

template <class Value>
class TextTable {
public:
    // Sized for `expected` keys, so that filling it does not grow it.
    explicit TextTable(std::size_t expected = 0) { resize_slots(slots_for(expected)); }

    // The value of `key`, inserted as `value` when absent, and whether it was inserted.
    std::pair<Value*, bool> try_emplace(std::string_view key, Value value) {
        const std::uint64_t hash = hash_of(key);
        std::size_t slot = find_slot(key, hash);
        if (slots_[slot] != kEmpty) return {&entries_[(slots_[slot] & kIndexMask) - 1].value, false};
        if (2 * (entries_.size() + 1) > slots_.size()) {
            resize_slots(2 * slots_.size());
            slot = find_slot(key, hash);
        }
        entries_.push_back({key, std::move(value)});
        slots_[slot] = (hash & ~kIndexMask) | entries_.size();
        return {&entries_.back().value, true};
    }

    // The value of `key`, or none.
    Value* find(std::string_view key) {
        const std::size_t slot = find_slot(key, hash_of(key));
        return slots_[slot] == kEmpty ? nullptr : &entries_[(slots_[slot] & kIndexMask) - 1].value;
    }
    const Value* find(std::string_view key) const { return const_cast<TextTable*>(this)->find(key); }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string_view key;
        Value value;
    };
    // A slot holds the entry's index plus one in its low half and the high
    // half of the key's hash above it, which settles most mismatches without
    // reading the key; zero marks an empty slot.
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::uint64_t kIndexMask = 0xffffffffu;

    static std::uint64_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

    static std::size_t slots_for(std::size_t keys) {
        std::size_t slots = 16;
        while (slots < 2 * keys) slots *= 2;
        return slots;
    }

    // The slot that holds `key`, or the empty one where it would go.
    std::size_t find_slot(std::string_view key, std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const std::uint64_t held = slots_[slot];
            if (held == kEmpty) return slot;
            if ((held & ~kIndexMask) == (hash & ~kIndexMask) && entries_[(held & kIndexMask) - 1].key == key) {
                return slot;
            }
        }
    }

    void resize_slots(std::size_t count) {
        slots_.assign(count, kEmpty);
        const std::size_t mask = count - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::uint64_t hash = hash_of(entries_[i].key);
            std::size_t slot = hash & mask;
            while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
            slots_[slot] = (hash & ~kIndexMask) | (i + 1);
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;
};

// The number of `text` among the texts that `numbers` holds, which are
// numbered 0, 1, ... in the order in which they first came: a new text gets
// the next number.
inline std::uint32_t text_number(TextTable<std::uint32_t>& numbers, std::string_view text) {
    return *numbers.try_emplace(text, static_cast<std::uint32_t>(numbers.size())).first;
}

}  // namespace vyr
