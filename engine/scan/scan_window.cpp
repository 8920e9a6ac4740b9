/*
 * Finds where a program's code really starts and reads the bytes around that point. FindTrueEntry
 * takes the tracer's entry point, or in a COM file the target of an early jump, and follows up to
 * two more near jumps. ReadScanWindow then loads the stretch around the entry into the shared scan
 * buffer.
 */
#include "engine/scan/scan_window.h"

#include "engine/positioned_io.h"
#include "engine/scan/opcodes.h"
#include "engine/scan/tracer.h"

namespace kavalon {
namespace {

constexpr size_t COM_START_SIZE = 50;
constexpr size_t FIRST_JUMP_REACH = 20;
constexpr int FURTHER_JUMPS = 2;

std::optional<int64_t> FollowFirstJump(Tracer& tracer) {
  std::array<uint8_t, COM_START_SIZE> start{};
  if (!tracer.ReadAll(0, start)) return std::nullopt;
  const std::optional<size_t> jump = FindFirstJump(ByteView(start).Sub(0, FIRST_JUMP_REACH));
  // Without a jump, or with one that can't be followed, the entry stays at the first byte of the
  // file.
  return jump ? tracer.FollowEntryJump(static_cast<int64_t>(*jump)).value_or(0) : 0;
}

}  // namespace

std::optional<int64_t> FindTrueEntry(Engine& engine) {
  Tracer tracer(engine.files, engine.trace);
  std::optional<int64_t> entry = tracer.LocateEntryPoint();
  if (entry && !engine.trace.isExeFile) entry = FollowFirstJump(tracer);
  for (int jumps = 0; entry && jumps < FURTHER_JUMPS; ++jumps) {
    std::array<uint8_t, 1> first{};
    if (!tracer.ReadAll(*entry, first) || first[0] != opcode::JMP_NEAR) break;
    entry = tracer.FollowEntryJump(*entry).value_or(*entry);
  }
  return entry;
}

std::optional<ScanWindow> ReadScanWindow(Engine& engine, int64_t entry) {
  if (entry >= engine.trace.fileLength) return ScanWindow{entry};
  const int64_t before = std::min(entry, SCAN_WINDOW_BEFORE_ENTRY);
  // Entry 1000 gives start 600 with 400 bytes before it; entry 100 gives start 0 with only 100.
  const int64_t start = entry - before;
  const ByteSpan buffer = engine.scan.scanBuffer;

  const ByteSpan whole = buffer.Sub(0, std::min(SCAN_WINDOW_SIZE, engine.trace.fileLength - start));
  if (Tracer(engine.files, engine.trace).ReadAll(start, whole))
    return ScanWindow{entry, before, static_cast<int64_t>(whole.size())};

  // Past the tracer, whose blocks would take in the same bad spot again.
  const ByteSpan part = buffer.Sub(0, SCAN_WINDOW_RETRY);
  if (engine.profile.retriesShortWindow &&
      ReadFileAt(engine.files, engine.scan.scanFileHandle, start, part)) {
    return ScanWindow{entry, before, SCAN_WINDOW_RETRY};
  }
  return std::nullopt;
}

}  // namespace kavalon
