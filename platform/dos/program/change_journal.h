// The changes to users' files that one Dos has open, and the undo records that hold them whole or not at all.
//
// A change names a file. Within it, every write, cut, rename or delete of that file first keeps what it will
// change, in the record of the outermost change for the file's drive: the length and bytes that it
// overwrites (logical entries, which any file system can put back); its writes and cuts wait, with their
// entries, until one flush of the record can cover them all. On an image, the innermost change also
// holds the image's write turn and keeps every sector before its first write, so that an end in the middle
// of a write to the table, a directory or the data can be put back exactly. An outermost change, in which a
// question may wait, takes the turn at the first write to its file; one nested in another, such as a cure
// within the passes of a scan, takes it at its begin, so that what it finds before its first write (that no
// other program has changed the file since it was scanned) still holds when it writes. An outer change
// gives up its turn to the first change nested in it, and takes none after, so that questions may wait
// between them.
//
// On a folder drive, which has no write turn, a change holds its file against the changes of every other
// program from its begin until the outermost change ends and its record is emptied: one that another program
// holds is waited for, and then what that program may have left half made is put back before this one
// looks at the file. So two programs never interleave their writes, nor their records, on one file.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/names/absolute_path.h"
#include "platform/dos/program/drive_access.h"
#include "platform/dos/program/held_writes.h"
#include "platform/dos/program/path_lookup.h"
#include "platform/dos/undo/put_back.h"
#include "platform/dos/undo/sector_keeper.h"

namespace kavalon {

// A file that a change names.
struct JournaledFile {
  int drive = 0;
  std::string path;                          // on the drive, as the change named it
  std::optional<HostFileIdentity> identity;  // of its host file, as the change found it
};

class ChangeJournal {
 public:
  // Puts the writes that it holds back through before each other operation of the drives.
  ChangeJournal(DriveAccess& drives, NameStyle style);
  // Changes still open are put back.
  ~ChangeJournal();
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;

  // A path that names no file of a drive begins a change that keeps nothing.
  void Begin(const Result<AbsolutePath>& path);
  // When it may not wait for another program's hold of a file, a change to a file that is held makes no
  // change to any file.
  void SetWaitsForOtherChanges(bool waits) { waitsForOthers_ = waits; }
  bool End(ChangeEnd end);
  // The machine folder, when the last outermost change found no room there for its undo record.
  std::optional<std::filesystem::path> FullMachineFolder() const { return fullMachineFolder_; }

  // Whether an open change names the file at the path, spelt as the volume spells it; costs nothing while
  // none is open.
  std::optional<JournaledFile> Names(Volume& volume, const AbsolutePath& at);
  std::optional<JournaledFile> Names(Volume& volume, const Place& place) {
    return levels_.empty() || !place.entry ? std::nullopt : Names(volume, place.Path(style_));
  }
  // A write or cut of a file, which keeps what it will overwrite when a change names it. One that leaves the
  // file no longer is held back, its entry waiting for the flush that puts the entries of all those held on
  // the disk before the first of them is made: at the next operation of a drive but another write or cut of
  // the file that may join them (HoldsWritesOf), or at the change's begin or end. Its failure then ends the
  // change as not kept. The time is the one that the file is to keep after it.
  DosError Write(const std::optional<JournaledFile>& named, VolumeFile& file, int64_t position,
                 ByteView bytes, std::optional<DosTimestamp> time);
  DosError Resize(const std::optional<JournaledFile>& named, VolumeFile& file, int64_t length,
                  std::optional<DosTimestamp> time);
  bool HoldsWritesOf(const VolumeFile& file) const { return held_.AreOf(file); }
  // Makes those held back, from outside every operation of a drive.
  void PutHeldThrough();
  // Each keeps what the change to the file will overwrite; it goes ahead only on NONE.
  DosError BeforeResize(const JournaledFile& named, VolumeFile& file, int64_t length);
  DosError BeforeMove(const JournaledFile& named, const Place& place, const AbsolutePath& newPath);
  // Where the new name of a move within its directory was not known before: the file now has that stored
  // name there.
  void AfterMove(const JournaledFile& named, const Place& place, const std::string& storedName);
  DosError BeforeRemove(const JournaledFile& named, const Place& place);
  DosError BeforeSetAttributes(const JournaledFile& named, const Place& place, FileAttributes attributes);

 private:
  struct Level {
    int drive = -1;
    AbsolutePath path;
    std::optional<AbsolutePath> spelt;         // as the volume spells it, once the file was found
    std::optional<HostFileIdentity> identity;  // then
    size_t logicalAtBegin = 0;
    std::unique_ptr<RecordSectorKeeper> keeper;  // while it holds its image's write turn
    bool hasHadInner = false;                    // then it holds no turn any more
    bool holdsImage = false;                     // the turn taken at its begin, when nested
    bool hasLostWrites = false;                  // some that were held back could not be made
  };
  struct DriveRecord {
    std::optional<UndoRecord> record;
    // The files that its BEGIN entries name, with the host file that each name led to.
    std::map<std::string, std::optional<HostFileIdentity>> begun;
    std::vector<UndoEntry> logical;
    DosError broken = DosError::NONE;  // once sectors kept could not be settled, nothing more is written
  };

  // A file that the changes hold, once each, as a drive's volume names it.
  struct Hold {
    int drive = -1;
    EntryIdentity identity;
    std::unique_ptr<VolumeFile> file;
  };

  struct Ending {
    bool isKept = false;
    bool isWhole = true;  // whatever the change has become, it is that wholly
  };

  Ending EndLevel(Level& level, bool isKept);
  void EndOutermost(Ending& ending);
  DiskImage* ImageOf(int drive) const;
  // On a folder drive: waits until no other program holds the file, and holds it.
  void HoldFile(int drive, const AbsolutePath& path);
  // True when it waited for and took a hold of a file that the name leads to, which was not held before.
  bool HoldNamedFile(int drive, const AbsolutePath& path);
  // A write or cut is made only to the file that the change names, and held, since what it keeps is put
  // back into the file held: a name that passed to another file between the change's look at it and the
  // program's open makes no change. One not held yet is held now, where that needs no wait.
  // Where the change did not know the file's host file yet, it is the one written, from now on.
  DosError HoldWritten(JournaledFile& named, VolumeFile& file);
  // On a folder drive, a rename or a change of attributes is made only to the file that the change names, and
  // never to one that another program has put under its name since.
  DosError IsNamedFile(const JournaledFile& named, const Place& place) const;
  // The spelling and the host file of the file that the change names, from one look, or neither; neither
  // where the name leads to another host file than the one that the change already knows.
  void LearnSpelling(Volume& volume, Level& level) const;
  Result<UndoRecord*> RecordFor(const JournaledFile& named);
  // The file's length and time, and its bytes between the offsets as far as it goes; with the length that
  // the change leaves, and the bytes that it writes from the first offset.
  DosError KeepBytes(const JournaledFile& named, VolumeFile& file, int64_t from, int64_t to,
                     int64_t newLength, ByteView written, UndoRecord::Wait wait = UndoRecord::Wait::NO);
  // Of a write that makes the file, of the size given, longer: an entry for each page that it covers within
  // the old end, and for each past it, so that a power cut that kept some of its pages and lost others finds
  // each as it was, as the change left it, or, past the old end, as zeros or not there.
  DosError KeepGrowth(const JournaledFile& named, VolumeFile& file, int64_t position, ByteView bytes,
                      int64_t size);
  DosError Keep(const JournaledFile& named, UndoEntry entry, UndoRecord::Wait wait = UndoRecord::Wait::NO);
  // Within an operation on the drive of the writes held back: their entries on the disk, then they.
  DosError PutHeldThroughHere();
  // Notes an error of the undo folder that says that the machine folder is full.
  DosError NoteNoRoom(const DriveUndo& undo, DosError error);
  // Whether the innermost change keeps the sectors of the drive's image, whose writes wait until the keeper
  // has put the record's entries on the disk: then these may wait too.
  bool EntriesWaitForImage(int drive) const;
  void TakeTurn(Level& level);
  // Ends the write turn that the change took at its begin, if it holds one.
  void ReleaseImage(Level& level);
  void GiveUpTurn(Level& level);
  // On a folder drive, the files that the drive's record names, each reached through its hold where the
  // changes hold it, whatever another program has named it since.
  ChangedFiles FilesOf(int drive) const;
  DosError PutBackLogical(int drive, std::span<const UndoEntry> entries);
  bool KeepOutermost();
  bool UndoAll();
  DosError FinishRecords();

  DriveAccess& drives_;
  NameStyle style_;
  std::vector<Level> levels_;
  HeldWrites held_;
  std::map<int, DriveRecord> records_;
  std::optional<std::filesystem::path> fullMachineFolder_;
  std::vector<Hold> holds_;
  bool waitsForOthers_ = true;
  bool isHeldElsewhere_ = false;  // a file of the outermost change could not be held without waiting
};

}  // namespace kavalon
