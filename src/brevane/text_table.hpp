#pragma once
// A hash table from texts to small values, for joins by equal text. The keys
// are views of texts that outlive the table. Nothing iterates it, so its
// order never reaches an output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace vyr {

// The keys come from the input, and a hostile one can make many of them land
// on one slot (the hash is public and not hard to collide). A key is looked
// for in a window of slots after its own; one whose window is full goes to an
// ordered map instead, so that no search walks a long run of slots.
template <class Value, class Hash = std::hash<std::string_view>>
class TextTable {
public:
    // Sized for `expected` keys, so that filling it does not grow it.
    explicit TextTable(std::size_t expected = 0) { resize_slots(slots_for(expected)); }

    // The value of `key`, inserted as `value` when absent, and whether it was inserted.
    std::pair<Value*, bool> try_emplace(std::string_view key, Value value) {
        const std::uint64_t hash = Hash{}(key);
        if (Value* found = find(key, hash)) return {found, false};
        if (2 * (entries_.size() + 1) > slots_.size()) resize_slots(2 * slots_.size());
        entries_.push_back({key, std::move(value)});
        place(key, hash, entries_.size() - 1);
        return {&entries_.back().value, true};
    }

    // The value of `key`, or none.
    Value* find(std::string_view key) { return find(key, Hash{}(key)); }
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
    static constexpr std::size_t kWindow = 32;

    static std::size_t slots_for(std::size_t keys) {
        std::size_t slots = 64;
        while (slots < 2 * keys) slots *= 2;
        return slots;
    }

    Value* find(std::string_view key, std::uint64_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t step = 0; step < kWindow; ++step) {
            const std::uint64_t held = slots_[(hash + step) & mask];
            if (held == kEmpty) return nullptr;
            Entry& entry = entries_[(held & kIndexMask) - 1];
            if ((held & ~kIndexMask) == (hash & ~kIndexMask) && entry.key == key) return &entry.value;
        }
        // A full window: the key is in the map or nowhere.
        const auto spilled = overflow_.find(key);
        return spilled == overflow_.end() ? nullptr : &entries_[spilled->second].value;
    }

    // Puts an entry not yet placed in the first empty slot of its window, or in the map.
    void place(std::string_view key, std::uint64_t hash, std::size_t index) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t step = 0; step < kWindow; ++step) {
            std::uint64_t& slot = slots_[(hash + step) & mask];
            if (slot != kEmpty) continue;
            slot = (hash & ~kIndexMask) | (index + 1);
            return;
        }
        overflow_.emplace(key, index);
    }

    void resize_slots(std::size_t count) {
        slots_.assign(count, kEmpty);
        overflow_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) place(entries_[i].key, Hash{}(entries_[i].key), i);
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;
    std::map<std::string_view, std::size_t> overflow_;
};

// The number of `text` among the texts that `numbers` holds, which are
// numbered 0, 1, ... in the order in which they first came: a new text gets
// the next number.
inline std::uint32_t text_number(TextTable<std::uint32_t>& numbers, std::string_view text) {
    return *numbers.try_emplace(text, static_cast<std::uint32_t>(numbers.size())).first;
}

}  // namespace vyr
