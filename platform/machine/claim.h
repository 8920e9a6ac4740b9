// A name that one process at a time may hold among all the programs of a machine, such as that of a file
// which one of them is still writing. The hold ends with the process however it ends, SIGKILL included, so a
// name that nobody holds belongs to no running program.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace kavalon {

class Claim {
 public:
  // Holds nothing.
  Claim() = default;
  Claim(Claim&& other) noexcept
      : lock_(std::exchange(other.lock_, NO_LOCK)),
        refusal_(std::exchange(other.refusal_, Refusal::NONE)),
        path_(std::move(other.path_)) {}
  Claim& operator=(Claim&& other) noexcept;
  ~Claim() { Drop(); }

  // Holds nothing when another process holds the name, or when the machine folder cannot keep claims.
  // The name may be any text.
  static Claim Take(const std::filesystem::path& machineFolder, std::string_view name);

  explicit operator bool() const { return lock_ != NO_LOCK; }
  void Drop();

  // Why one that Take gave holds nothing, so that a program blames the right thing: another process that
  // holds the name, or a machine folder with no room left for the claim (by size or by files), which it
  // names. Neither where the machine folder cannot keep claims for another reason.
  bool IsHeldElsewhere() const { return refusal_ == Refusal::HELD_ELSEWHERE; }
  std::optional<std::filesystem::path> FullMachineFolder() const;

 private:
  static constexpr int NO_LOCK = -1;
  enum class Refusal { NONE, HELD_ELSEWHERE, NO_ROOM };

  Claim(int lock, std::filesystem::path path) : lock_(lock), path_(std::move(path)) {}
  Claim(Refusal refusal, std::filesystem::path machineFolder)
      : refusal_(refusal), path_(std::move(machineFolder)) {}
  static Claim Refused(const std::filesystem::path& machineFolder, int error);

  int lock_ = NO_LOCK;  // a descriptor of the file that holds the lock
  Refusal refusal_ = Refusal::NONE;
  std::filesystem::path path_;  // of the file that holds the lock, or of the machine folder that refused it
};

}  // namespace kavalon
