// One of the three files of an integrity database, and the state that they share.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/dos/files.h"

namespace kavalon {

enum class Damage { NONE, DIRECTORY_CHAIN, FILE_CHAIN, FREE_LIST, WRITE_FAILED };

// Sees to it that no write precedes the scanner's mark of an unfinished update, and none follows damage.
class WriteGuard {
 public:
  // `markUpdating` is called once, before the first write; false forbids it.
  explicit WriteGuard(std::function<bool()> markUpdating) : markUpdating_(std::move(markUpdating)) {}

  bool MayWrite();
  // The first damage is the one that is kept.
  void Report(Damage damage);
  Damage FoundDamage() const { return damage_; }

 private:
  std::function<bool()> markUpdating_;
  bool marked_ = false;
  Damage damage_ = Damage::NONE;
};

class DatabaseFile {
 public:
  DatabaseFile(Dos& dos, std::string path, WriteGuard& guard);

  const std::string& Path() const { return path_; }
  WriteGuard& Guard() const { return guard_; }

  bool Open(OpenAction action);
  void Close() { file_.Close(); }
  int32_t Length() const { return length_; }

  bool Read(int32_t position, ByteSpan buffer) const;
  // A failure damages the database.
  bool MarkedWrite(int32_t position, ByteView bytes);
  // For the first record and the mark itself.
  bool PlainWrite(int32_t position, ByteView bytes);
  // Puts what was written on the disk.
  bool Commit() { return file_.Commit(); }

 private:
  Dos& dos_;
  std::string path_;
  WriteGuard& guard_;
  DosFile file_;
  int32_t length_ = 0;
};

}  // namespace kavalon
