// Undo records: files in the machine's undo folder, never on a user's drive. A record is made only by its
// owner and held under an exclusive flock for as long as its owner lives. The lock goes with the process
// however it ends, so a record whose lock can be taken belongs to a program that has ended. A program keeps
// its records from one change to the next, so that their names need flushing into the folder only once: a
// record that holds nothing is between two changes, and one that holds entries has a change open, or had
// one whose end a power cut took back before any flush made it durable.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/result.h"
#include "platform/dos/undo/undo_entry.h"
#include "platform/posix/descriptor.h"

namespace kavalon {

class UndoRecord {
 public:
  UndoRecord(Descriptor file, const Descriptor& folder, std::string name, int64_t end)
      : file_(std::move(file)), folder_(&folder), name_(std::move(name)), end_(end) {}

  const std::string& Name() const { return name_; }
  bool IsIn(const Descriptor& folder) const { return folder_ == &folder; }
  // Whether it still has a name in its folder.
  bool IsLinked() const;
  // On the disk when it returns NONE, with those before it; one that is to go there only with the next may
  // wait. A failure leaves the record as it was, or with a last entry that reads as never made; one of a
  // flush while others waited leaves it refusing every entry and flush after, as those may be lost.
  enum class Wait { NO, FOR_NEXT };
  DosError Append(const UndoEntry& entry, Wait wait = Wait::NO);
  // Puts on the disk the entries that waited for it, and the emptying, in one flush. One that fails leaves
  // the record refusing every entry and flush after.
  DosError Flush();
  // None when the record is damaged. A last entry cut short by a crash is left out, and cut off before the
  // next entry is appended, so that it never stands before that one.
  std::optional<std::vector<UndoEntry>> Entries();
  // Takes the record away, for good once it returns NONE.
  DosError Drop();
  // Ends the change that it holds: the record is left holding nothing, which is on the disk with its next
  // entry. Until then a power cut brings back the change as it ended, which is put back over what the change
  // left, for the scan to do it again.
  DosError Empty();
  // Takes away a record that holds nothing, as its program ends: a power cut leaves at most its empty file.
  void Close();
  // Keeps the record under a name that no drive's records have, so that it is never put back, for good
  // once it returns NONE.
  DosError SetAside();

 private:
  Descriptor file_;
  const Descriptor* folder_;
  std::string name_;
  int64_t end_;
  bool hasTornTail_ = false;  // the file goes on past end_ with a last entry cut short
  bool isWaiting_ = false;    // entries or the emptying wait for the next flush
  bool isSound_ = true;       // false once a failed entry could not be taken away again
};

// Safe on any thread.
class UndoFolder {
 public:
  explicit UndoFolder(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& Path() const { return path_; }
  // Takes away the records that this process kept for its next changes.
  ~UndoFolder();
  UndoFolder(const UndoFolder&) = delete;
  UndoFolder& operator=(const UndoFolder&) = delete;

  // A record of a change to the drive, locked and holding nothing: one that this process kept, or else one
  // made. The folder is made when first needed.
  Result<UndoRecord> NewRecord(const std::string& driveIdentity);
  // Once the record's change has ended and is on the disk: the record is emptied and kept for the next
  // change to its drive. One that cannot be emptied is taken away. On NONE the record given is taken in.
  DosError Finish(UndoRecord& record);
  // When the folder's entries last changed; none while there is no folder.
  std::optional<timespec> Stamp();
  // The names of the drive's records, by one read of the folder's entries.
  std::vector<std::string> RecordsOf(const std::string& driveIdentity);
  // Those of every other drive, but for those kept aside.
  std::vector<std::string> RecordsNotOf(const std::string& driveIdentity);
  // The record for its owner has ended, locked. None while its owner is at work, or once it has gone.
  std::optional<UndoRecord> Adopt(const std::string& name);
  // Whether the record holds nothing: one kept by a program at work between its changes.
  bool IsEmpty(const std::string& name);

 private:
  const Descriptor* OpenFolder(bool toMake);
  std::vector<std::string> Names(const std::function<bool(std::string_view)>& isWanted);
  std::optional<UndoRecord> TakeKept(const std::string& driveIdentity, const Descriptor& folder);

  std::filesystem::path path_;
  std::mutex mutex_;
  // The last is the folder. Those before it were taken away, and stay open for the records made in them.
  std::list<Descriptor> folders_;
  uint64_t sequence_ = 0;
  // Records that hold nothing, for the next changes, by the process that keeps them: a process made by a
  // fork shares their locks, but not their use.
  std::vector<std::pair<pid_t, UndoRecord>> kept_;
};

}  // namespace kavalon
