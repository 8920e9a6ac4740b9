#include "platform/machine/claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "base/format.h"
#include "platform/posix/descriptor.h"

namespace kavalon {
namespace {

constexpr const char* CLAIMS_FOLDER = "claims";
constexpr int ATTEMPTS = 3;

// Letters, digits, '.' and '-' stand as they are, anything else as %XX, so no two names share a file.
std::string ClaimFileName(std::string_view name) {
  std::string fileName;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '.' || c == '-') {
      fileName += c;
    } else {
      fileName += Format("%%%02X", byte);
    }
  }
  return fileName;
}

bool IsSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool IsNoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

Claim& Claim::operator=(Claim&& other) noexcept {
  if (this != &other) {
    Drop();
    lock_ = std::exchange(other.lock_, NO_LOCK);
    refusal_ = std::exchange(other.refusal_, Refusal::NONE);
    path_ = std::move(other.path_);
  }
  return *this;
}

std::optional<std::filesystem::path> Claim::FullMachineFolder() const {
  if (refusal_ != Refusal::NO_ROOM) return std::nullopt;
  return path_;
}

Claim Claim::Refused(const std::filesystem::path& machineFolder, int error) {
  if (error == EWOULDBLOCK) return {Refusal::HELD_ELSEWHERE, machineFolder};
  return {IsNoRoom(error) ? Refusal::NO_ROOM : Refusal::NONE, machineFolder};
}

Claim Claim::Take(const std::filesystem::path& machineFolder, std::string_view name) {
  const std::filesystem::path folder = machineFolder / CLAIMS_FOLDER;
  std::error_code made;
  std::filesystem::create_directory(folder, made);
  // Without it the open below only finds no folder.
  if (IsNoRoom(made.value())) return Refused(machineFolder, made.value());
  std::filesystem::path path = folder / ClaimFileName(name);
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    Descriptor lock(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!lock) return Refused(machineFolder, errno);
    int locked = 0;
    while ((locked = flock(lock.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return Refused(machineFolder, errno);
    // A holder that let go has removed the file, so the lock counts only on the file that the name leads to.
    struct stat held {};
    struct stat named {};
    if (fstat(lock.Get(), &held) == 0 && stat(path.c_str(), &named) == 0 && IsSameFile(held, named)) {
      return {lock.Release(), std::move(path)};
    }
  }
  // Each time, a holder let go and another took the name first.
  return {Refusal::HELD_ELSEWHERE, machineFolder};
}

// Removed while still held, so that nobody can take the old file for the name.
void Claim::Drop() {
  refusal_ = Refusal::NONE;
  if (lock_ == NO_LOCK) return;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  close(std::exchange(lock_, NO_LOCK));
}

}  // namespace kavalon
