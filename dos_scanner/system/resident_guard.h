// A resident guard of another maker may watch the interrupts through which the scanner works on disks and
// files. Its state for each can only be flipped, so every call here needs its twin.
#pragma once

#include "base/real_memory.h"
#include "dos_scanner/system/critical_errors.h"
#include "engine/host.h"
#include "platform/bios/residents.h"

namespace kavalon::tarnby {

constexpr int BIOS_DISK_INTERRUPT = 0x13;
constexpr int DOS_INTERRUPT = 0x21;
constexpr int ABSOLUTE_WRITE_INTERRUPT = 0x26;

class ResidentGuard : public GuardOperations {
 public:
  ResidentGuard(const Residents& residents, RealMemory memory, CriticalErrors& criticalErrors)
      : residents_(residents), memory_(memory), criticalErrors_(criticalErrors) {}

  void ToggleGuardInterception(int interrupt) override;
  // The private request, which only a guard of the request form hears.
  void CallGuardToggle(int interrupt) override;
  void IgnoreCriticalErrors(bool ignore) override { criticalErrors_.IgnoreCriticalErrors(ignore); }

  void ToggleEveryInterception();

 private:
  void FlipStateByte(FarPointer guardImage, int interrupt) const;

  const Residents& residents_;
  RealMemory memory_;
  CriticalErrors& criticalErrors_;
};

}  // namespace kavalon::tarnby
