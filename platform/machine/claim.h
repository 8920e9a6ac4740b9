// A name that one process at a time may hold among all the programs of a machine, such as that of a file
// which one of them is still writing. The hold ends with the process however it ends, SIGKILL included, so a
// name that nobody holds belongs to no running program.
#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

namespace kavalon {

class Claim {
 public:
  // Holds nothing.
  Claim() = default;
  Claim(Claim&& other) noexcept : lock_(std::exchange(other.lock_, NO_LOCK)), path_(std::move(other.path_)) {}
  Claim& operator=(Claim&& other) noexcept;
  ~Claim() { Drop(); }

  // Holds nothing when another process holds the name, or when the machine folder cannot keep claims.
  // The name may be any text.
  static Claim Take(const std::filesystem::path& machineFolder, std::string_view name);

  explicit operator bool() const { return lock_ != NO_LOCK; }
  void Drop();

 private:
  static constexpr int NO_LOCK = -1;

  Claim(int lock, std::filesystem::path path) : lock_(lock), path_(std::move(path)) {}

  int lock_ = NO_LOCK;  // a descriptor of the file that holds the lock
  std::filesystem::path path_;
};

}  // namespace kavalon
