// A value, or the DOS error that stands in its place.
#pragma once

#include <concepts>
#include <optional>
#include <utility>

#include "platform/dos/dos.h"

namespace kavalon {

// Success is judged by whether value_ is filled, not by error_, so test with bool before * or ->:
// using either on an empty optional is undefined.
template <typename T>
class [[nodiscard]] Result {
 public:
  template <std::convertible_to<T> Value>
  Result(Value value) : value_(std::move(value)) {}
  Result(DosError error) : error_(error) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  DosError Error() const { return error_; }
  // Callable only on an rvalue, as it moves the value out; a failure becomes nullopt and its error
  // is lost.
  std::optional<T> Optional() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  DosError error_ = DosError::NONE;
};

constexpr bool Failed(DosError error) { return error != DosError::NONE; }

}  // namespace kavalon
