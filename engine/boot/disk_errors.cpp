/*
 * Turns three kinds of disk error code into text. BIOS and absolute codes have gaps between them,
 * so they are searched for in tables of pairs, and one without a row gives an empty text. Critical
 * error codes run on from 0 and index their array directly; one beyond its end gets a general
 * message instead.
 */
#include "engine/boot/disk_errors.h"

#include <span>

#include "base/format.h"

namespace kavalon {
namespace {

struct StatusText {
  DiskStatus status;
  std::string_view text;
};

constexpr StatusText BIOS_TEXTS[] = {
    {0x01, "Bad command passed to the controller."},
    {0x02, "Address mark not found."},
    {0x03, "Diskette is write-protected."},
    {0x04, "Sector not found."},
    {0x05, "Reset failed."},
    {0x07, "Drive parameters wrong."},
    {0x09, "DMA across segment end."},
    {0x0B, "Bad track flag seen."},
    {0x10, "Bad error check seen."},
    {0x11, "Data is error corrected."},
    {0x20, "Controller failure."},
    {0x40, "Seek operation has failed."},
    {0x80, "No response from disk."},
    {0xBB, "Undefined error."},
    {0xFF, "Sense opertion failed."},
};

constexpr StatusText ABSOLUTE_TEXTS[] = {
    {0x01, "Bad command."},         {0x02, "Bad address mark."},
    {0x03, "Write protect fault."}, {0x04, "Requested sector not found."},
    {0x08, "DMA failure."},         {0x10, "Data error ( bad CRC )."},
    {0x20, "Controller failed."},   {0x40, "Seek operation failed."},
    {0x80, "Drive not ready."},
};

// By code.
constexpr const char* CRITICAL_TEXTS[] = {
    "Write-protect error",  "Unknown unit",          "Drive not ready",
    "Unknown command",      "Data error (bad CRC )", "Bad request stru length",
    "Seek error",           "Unknown media type",    "Sector not found",
    "Printer out of paper", "Write fault",           "Read fault",
    "General failure",
};

// The view refers to a string literal, so the caller may keep it.
std::string_view TextOf(std::span<const StatusText> table, DiskStatus status) {
  for (const StatusText& row : table) {
    if (row.status == status) return row.text;
  }
  return {};
}

}  // namespace

std::string_view BiosDiskErrorText(DiskStatus status) { return TextOf(BIOS_TEXTS, status); }

// 0x8002 is looked up as 0x80 and gives "Drive not ready."
std::string_view AbsDiskErrorText(uint16_t errorCode) { return TextOf(ABSOLUTE_TEXTS, errorCode >> 8); }

std::string CriticalErrorText(uint16_t code, uint16_t deviceWord) {
  const size_t row = code & 0xFF;
  // The array has no entry beyond code 12, so this check must come before it is indexed.
  if (row >= std::size(CRITICAL_TEXTS)) return "Hardware error";
  if ((deviceWord & DEVICE_IS_NOT_A_DISK) != 0) return Format("%s.", CRITICAL_TEXTS[row]);
  // Drives count from 0: code 2 with device word 1 gives "Drive not ready in B :".
  return Format("%s in %c :", CRITICAL_TEXTS[row], 'A' + (deviceWord & 0xFF));
}

}  // namespace kavalon
