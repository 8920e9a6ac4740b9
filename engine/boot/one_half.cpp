#include "engine/boot/one_half.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/boot/disk_errors.h"
#include "engine/boot/one_half_progress.h"
#include "engine/boot/one_half_window.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {
namespace {

// In the infected master boot record.
constexpr size_t BODY_SECTOR_OFFSET = 28;
constexpr size_t COUNTER_OFFSET = 41;
// In the sector of the body that lies this far behind the one named there.
constexpr int BODY_SECTOR_DISTANCE = 4;
constexpr size_t SAVED_SECTOR_OFFSET = 25;
// Sectors behind the saved master boot record, and the words in them.
constexpr int PROGRESS_SECTOR_DISTANCE = 2;
constexpr int KEY_SECTOR_DISTANCE = 4;
constexpr size_t KEY_OFFSET = 465;
constexpr int END_SECTOR_DISTANCE = 5;
constexpr size_t END_CYLINDER_OFFSET = 130;

constexpr int SMALLEST_TRACK_BUFFER = 8;
constexpr DiskStatus DISK_BAD_PARAMETERS = 0x07;
constexpr std::string_view DAMAGED_NUMBERS_TEXT = "The record of the encrypted cylinders is damaged.";

// What the virus keeps on the disk's first track.
struct OneHalfLayout {
  Sector infectedRecord{};
  Sector savedRecord{};
  int savedSector = 0;
  uint16_t key = 0;
  int firstCylinder = 0;
  int endCylinder = 0;  // the first that is not encrypted
};

std::optional<OneHalfLayout> ReadLayout(const BootCure& cure) {
  OneHalfLayout layout;
  Sector sector{};
  if (!cure.Read(FIRST_SECTOR, layout.infectedRecord)) return std::nullopt;
  layout.firstCylinder = ByteView(layout.infectedRecord).U16(COUNTER_OFFSET);

  const auto bodySector =
      static_cast<uint8_t>(layout.infectedRecord[BODY_SECTOR_OFFSET] + BODY_SECTOR_DISTANCE);
  if (!cure.Read(OnFirstTrack(bodySector), sector)) return std::nullopt;
  layout.savedSector = sector[SAVED_SECTOR_OFFSET];

  if (!cure.Read(OnFirstTrack(layout.savedSector + KEY_SECTOR_DISTANCE), sector)) return std::nullopt;
  layout.key = ByteView(sector).U16(KEY_OFFSET);
  if (!cure.Read(OnFirstTrack(layout.savedSector + END_SECTOR_DISTANCE), sector)) return std::nullopt;
  layout.endCylinder = ByteView(sector).U16(END_CYLINDER_OFFSET);
  if (!cure.Read(OnFirstTrack(layout.savedSector), layout.savedRecord)) return std::nullopt;
  return layout;
}

// One run over the encrypted cylinders, from wherever the last one stopped.
class Decryption {
 public:
  Decryption(const BootCure& cure, const OneHalfLayout& layout, DiskGeometry disk)
      : cure_(cure), layout_(layout), disk_(disk), next_{.cylinder = layout.firstCylinder} {}

  bool Run() {
    if (!AllocateScanBuffer(cure_.engine)) return cure_.Fail(NO_MEMORY_TEXT);
    if (!cure_.Read(ProgressAddress(), progress_.Contents())) return false;
    const bool resuming = progress_.IsUnderWay();
    if (resuming && !FindResumePoint()) return cure_.Fail(DAMAGED_NUMBERS_TEXT);

    DecryptionWindow window(
        cure_, {layout_.endCylinder - layout_.firstCylinder, disk_.heads, disk_.sectorsPerTrack});
    if (!window.AskToStart(resuming)) return cure_.Fail("User cancelled the operation.");
    if (!FinishPendingSectors() || !DecryptCylinders(window)) return false;

    progress_.SetFinished();
    if (!cure_.Write(ProgressAddress(), progress_.Contents())) return false;
    cure_.engine.output.ReportPrintf("  Decryption successful.");
    return true;
  }

 private:
  SectorAddress ProgressAddress() const {
    return OnFirstTrack(layout_.savedSector + PROGRESS_SECTOR_DISTANCE);
  }

  // False when the record and the counter do not go together: any guess would then ruin data.
  bool FindResumePoint() {
    const std::optional<PendingSectors> pending = progress_.Pending();
    if (!pending) {
      // After a cylinder's last head the counter has moved on to the next.
      next_.head = (progress_.LastFinishedHead() + 1) % disk_.heads;
      return progress_.LastFinishedHead() < disk_.heads;
    }
    if (pending->start.cylinder == layout_.firstCylinder - 1) return true;
    next_ = pending->start;
    pendingWords_ = pending->encryptedFirstWords;
    return next_.cylinder == layout_.firstCylinder && next_.head < disk_.heads && next_.sector >= 1 &&
           static_cast<int>(pendingWords_.size()) <= SectorsLeftInTrack();
  }

  int SectorsLeftInTrack() const { return disk_.sectorsPerTrack - next_.sector + 1; }

  // The record stays as it is meanwhile, so this too can be stopped anywhere.
  bool FinishPendingSectors() {
    for (const uint16_t encryptedFirstWord : pendingWords_) {
      Sector sector{};
      if (!cure_.Read(next_, sector)) return false;
      if (ByteView(sector).U16(0) == encryptedFirstWord && !WriteDecrypted(sector)) return false;
      ++next_.sector;
    }
    return true;
  }

  // A whole track when memory allows.
  ByteSpan AllocateTrackBuffer() {
    for (int count = disk_.sectorsPerTrack; count > SMALLEST_TRACK_BUFFER; count -= SMALLEST_TRACK_BUFFER) {
      if (std::optional<Bytes> block = cure_.engine.memory.HostAllocate(count * SECTOR_SIZE)) {
        trackBuffer_ = std::move(*block);
        return trackBuffer_;
      }
    }
    return ByteSpan(cure_.engine.scan.scanBuffer).Sub(0, SMALLEST_TRACK_BUFFER * SECTOR_SIZE);
  }

  bool DecryptCylinders(DecryptionWindow& window) {
    const ByteSpan buffer = AllocateTrackBuffer();
    Sector infectedRecord = layout_.infectedRecord;
    for (; next_.cylinder < layout_.endCylinder; ++next_.cylinder, next_.head = 0) {
      for (; next_.head < disk_.heads; ++next_.head, next_.sector = 1) {
        if (!DecryptRestOfTrack(buffer, window)) return false;
      }
      ByteSpan(infectedRecord).SetU16(COUNTER_OFFSET, next_.cylinder + 1);
      if (!cure_.Write(FIRST_SECTOR, infectedRecord)) return false;
    }
    return true;
  }

  bool DecryptRestOfTrack(ByteSpan buffer, DecryptionWindow& window) {
    const int64_t tracksDone = int64_t{next_.cylinder - layout_.firstCylinder} * disk_.heads + next_.head;
    while (SectorsLeftInTrack() > 0) {
      const ByteSpan chunk = buffer.Sub(0, SectorsLeftInTrack() * SECTOR_SIZE);
      if (!cure_.Read(next_, chunk)) return false;
      progress_.SetPending(next_, chunk);
      if (!cure_.Write(ProgressAddress(), progress_.Contents()) || !WriteDecrypted(chunk)) return false;
      next_.sector += static_cast<int>(chunk.size() / SECTOR_SIZE);
      window.ShowProgress(next_, tracksDone * disk_.sectorsPerTrack + next_.sector - 1);
    }
    progress_.SetHeadFinished(next_.head);
    return true;
  }

  bool WriteDecrypted(ByteSpan sectors) const {
    for (size_t at = 0; at < sectors.size(); at += 2) sectors.SetU16(at, sectors.U16(at) ^ layout_.key);
    return cure_.Write(next_, sectors);
  }

  const BootCure& cure_;
  const OneHalfLayout& layout_;
  DiskGeometry disk_;
  OneHalfProgressRecord progress_;
  SectorAddress next_;                  // the first sector that is not known to be decrypted
  std::vector<uint16_t> pendingWords_;  // of the sectors from there on that the last run was about to write
  Bytes trackBuffer_;
};

bool DecryptOneHalfDisk(const BootCure& cure, const OneHalfLayout& layout) {
  if (layout.firstCylinder == layout.endCylinder) return true;
  const std::optional<DiskGeometry> disk = cure.disks.HostGetDriveParameters(cure.BiosDrive());
  if (!disk || disk->heads < 1 || disk->sectorsPerTrack < 1 ||
      disk->sectorsPerTrack > OneHalfProgressRecord::MAX_PENDING_SECTORS) {
    return cure.Fail(BiosDiskErrorText(DISK_BAD_PARAMETERS));
  }
  // Cylinder 0 holds the virus itself and the key, so it cannot be among the encrypted ones.
  if (layout.firstCylinder == 0 || layout.firstCylinder > layout.endCylinder ||
      layout.endCylinder > disk->cylinders) {
    return cure.Fail(DAMAGED_NUMBERS_TEXT);
  }
  return Decryption(cure, layout, *disk).Run();
}

// The disk may have been partitioned anew since it was infected.
bool RestoreSavedMbr(const BootCure& cure, const OneHalfLayout& layout) {
  Sector record = layout.savedRecord;
  ByteSpan(record).Put(PARTITION_TABLE_OFFSET,
                       ByteView(layout.infectedRecord).Sub(PARTITION_TABLE_OFFSET, PARTITION_TABLE_SIZE));
  return cure.WriteBack(record);
}

}  // namespace

bool CureOneHalfHardDisk(const BootCure& cure) {
  const std::optional<OneHalfLayout> layout = cure.IsDiskette() ? std::nullopt : ReadLayout(cure);
  if (!layout) return false;
  // Writing the infected record back would reset its counter, and the next cure would encrypt the disk.
  if (layout->savedSector == FIRST_SECTOR.sector || !EndsInBootMark(layout->savedRecord)) {
    return cure.Fail(INVALID_PARTITION_TABLE_TEXT);
  }
  // The key is only reachable through the infected record, so that is replaced last.
  return DecryptOneHalfDisk(cure, *layout) && RestoreSavedMbr(cure, *layout);
}

}  // namespace kavalon
