#pragma once
// What every reader of the system returns: its value, or its first reading
// error with the error's position once known.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vyr {

// Line is 1-based; column counts bytes from the start of the line (0 at its start).
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

struct ReadError {
    std::string message;
    std::optional<TextPosition> position;
};

// "<message> at line <L> column <C>", or the message alone while it has no position.
std::string error_text(const ReadError& error);

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(ReadError error) : data_(std::move(error)) {}
    bool ok() const { return data_.index() == 0; }
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    ReadError& error() { return std::get<1>(data_); }
    const ReadError& error() const { return std::get<1>(data_); }

private:
    std::variant<T, ReadError> data_;
};

// An empty optional is success. Never dropped unread: a caller that means to
// ignore an error says so.
struct [[nodiscard]] Status : std::optional<ReadError> {
    using std::optional<ReadError>::optional;
};

}  // namespace vyr
