/*
 * Keeps the scan's file handle and the tracer in step: both ways of opening close the old file
 * first, then TakeUp stores the new handle and attaches the tracer, even when the open failed.
 */
#include "engine/scan/scan_file.h"

#include <utility>

#include "engine/scan/tracer.h"

namespace kavalon {
namespace {

constexpr int DOS_INTERRUPT = 0x21;

bool TakeUp(Engine& engine, FileHandle file) {
  engine.scan.scanFileHandle = file;
  Tracer(engine.files, engine.trace).Attach(file);
  return file != NO_FILE;
}

}  // namespace

bool OpenScanFile(Engine& engine, std::string_view path) {
  CloseScanFile(engine);
  return TakeUp(engine, engine.files.HostOpenFile(path, FileAccess::READ));
}

bool OpenFileForTracing(Engine& engine, std::string_view path) {
  CloseScanFile(engine);
  engine.guard.IgnoreCriticalErrors(true);
  engine.guard.ToggleGuardInterception(DOS_INTERRUPT);
  const FileHandle file = engine.files.HostOpenFile(path, FileAccess::READ);
  // Pairs with the toggle before the open, so it must run after a failed open too.
  engine.guard.ToggleGuardInterception(DOS_INTERRUPT);
  engine.guard.IgnoreCriticalErrors(false);
  return TakeUp(engine, file);
}

void CloseScanFile(Engine& engine) {
  if (engine.scan.scanFileHandle == NO_FILE) return;
  // The handle is cleared before the host closes it, so a repeated call does nothing.
  engine.files.HostCloseFile(std::exchange(engine.scan.scanFileHandle, NO_FILE));
  Tracer(engine.files, engine.trace).Detach();
}

}  // namespace kavalon
