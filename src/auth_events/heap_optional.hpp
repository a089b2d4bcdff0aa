#pragma once
// An optional whose value lives on the heap and is never changed once made.
// Used for a large record that most events lack, so that it does not widen
// every event held in memory; copies share the one value instead of
// duplicating it (the replay's records copy it from the events).

#include <memory>
#include <optional>
#include <utility>

namespace vyr {

template <class T>
class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(std::nullopt_t) {}
    HeapOptional(T value) : value_(std::make_shared<const T>(std::move(value))) {}
    HeapOptional& operator=(std::nullopt_t) {
        value_.reset();
        return *this;
    }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b) { return a ? (b && *a == *b) : !b; }

private:
    std::shared_ptr<const T> value_;
};

}  // namespace vyr
