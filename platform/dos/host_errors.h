// What a failed system call means to DOS.
#pragma once

#include "platform/dos/dos.h"

namespace kavalon {

// By errno. The fault is the answer for an error of the device itself.
DosError LastHostError(DosError fault);

// For a call that changes something and answers 0 when it has.
inline DosError OutcomeOfChange(int answer) {
  return answer == 0 ? DosError::NONE : LastHostError(DosError::WRITE_FAULT);
}

}  // namespace kavalon
