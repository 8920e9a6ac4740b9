// Makes the n-th host write, cut, flush or change of a name of this process fail, or end the process just
// before it, as a full disk, a failing disk, a kill or a power cut would. It counts pwrite, write,
// ftruncate, fdatasync and fsync, open, openat, fopen and fopen64 where they cut a file to nothing, and the
// calls that make, remove or move a name in a folder (those opens where they create the file, mkdir,
// mkdirat, link, linkat, symlink, symlinkat, unlink, unlinkat, rename, renameat and renameat2), and the
// calls that set a file's times, mode or extended attributes (futimens, utimensat, fchmod, fchmodat and the
// calls that set or remove an extended attribute), from every thread, and only while armed.
//
// A power cut loses what the disk had not made durable. First every name that was made, removed or moved
// in a folder since the folder's last flush (fsync or fdatasync of a descriptor of the folder; the flush of
// a file does not hold its name) is taken back, the latest first: a file made loses its name, a folder made
// goes with all that it holds, a name removed comes back to the same file, and a name moved goes back, with
// the file that it replaced (unflushed_names.h). Then every regular file written or cut since its last
// flush (fsync or fdatasync of any descriptor of it) is set back to what it held at that flush, but for
// what was appended to it after its end there, of which the first half is kept, as a disk that wrote the
// tail in order and stopped half way would leave it. Last, every regular file whose times, mode or extended
// attributes were set since its last fsync (fdatasync does not hold them) gets back those it had at that
// fsync, or when they were first set since (unflushed_metadata.h). Every kind of power cut loses names and
// metadata alike, in the undo folder as anywhere.
//
//   {
//     const ArmedHostFaults faults(HostFault::FAIL, n);  // or HostFault::END_PROCESS, in a child
//     ...                                                // the work under test
//     if (!faults.HasStruck()) return false;             // n is past the last call: all are tried
//   }
//
// With ForEachNthFailure (failing_calls.h) this tries every call that a piece of work makes:
//
//   ForEachNthFailure([&](int n) { return EndsInChild(n, cure); ... });
#pragma once

#include <cerrno>
#include <functional>

namespace kavalon {

enum class HostFault {
  FAIL,         // the call fails with the error given, and does nothing
  END_PROCESS,  // the process ends by _exit with ArmedHostFaults::EXIT_CODE, and the call is never made
  POWER_CUT,    // as END_PROCESS, once every file is set back to what its last flush made durable
  // As POWER_CUT, after the kernel wrote every other file back to the disk ahead of its flush: only the
  // undo records (the files of a folder named undo) lose what was not flushed.
  POWER_CUT_AFTER_WRITE_BACK,
  // As POWER_CUT, after the kernel wrote back the later pages of what was appended to each file since its
  // last flush, but not the first: that page is lost, and reads as zeros, the rest kept.
  POWER_CUT_FIRST_PAGE_LOST,
  // As POWER_CUT, after the kernel wrote back the odd pages of each file that were written since its last
  // flush, as they are now, but not the even ones.
  POWER_CUT_ODD_PAGES_WRITTEN_BACK,
  // As POWER_CUT_ODD_PAGES_WRITTEN_BACK, with the file's length as it is now also written back: what was
  // written past the end that the flush left, in the even pages, reads as zeros.
  POWER_CUT_ODD_PAGES_AND_LENGTH_WRITTEN_BACK,
};

// Only one is armed at a time.
class ArmedHostFaults {
 public:
  static constexpr int EXIT_CODE = 86;

  // A failure may go on for the times given, as a full disk does.
  ArmedHostFaults(HostFault fault, int nth, int error = EIO, int times = 1);
  ~ArmedHostFaults();
  ArmedHostFaults(const ArmedHostFaults&) = delete;
  ArmedHostFaults& operator=(const ArmedHostFaults&) = delete;

  // The n-th call fails too, as on a disk that fails now and then.
  void AlsoFail(int nth);
  // The calls counted so far.
  int Calls() const;
  bool HasStruck() const;
};

// Runs the work in a child process that ends just before its n-th host write, cut or flush (by END_PROCESS
// or POWER_CUT), or after the work. True when it ended there, false when the work was done first.
bool EndsInChild(int nth, const std::function<void()>& work, HostFault fault = HostFault::END_PROCESS);

// Where a cut struck: within the work, at one more point just after it, as a power cut that comes once a
// program has ended (so that what the work has made durable must hold), or nowhere, as the n-th call came
// later than both.
enum class CutAt { WORK, END, NONE };
// As EndsInChild, with that point after the work.
CutAt CutInChild(int nth, const std::function<void()>& work, HostFault fault);

}  // namespace kavalon
