#include "platform/posix/change_stamp.h"

#include <cstdlib>

#include "platform/posix/host_time.h"

namespace kavalon {
namespace {

// In nanoseconds: the kernel's slowest tick twice over, and the step of a host that keeps no fractions.
constexpr int64_t FINE_STEP = 20'000'000;
constexpr int64_t COARSE_STEP = 2'020'000'000;

}  // namespace

ChangeStamp::ChangeStamp(const struct stat& status)
    : marks_{FileIdentity::Of(status), status.st_size, Nanoseconds(status.st_mtim),
             Nanoseconds(status.st_ctim)} {
  const int64_t age = Nanoseconds(ReadHostClock(CLOCK_REALTIME_COARSE)) - marks_.changed;
  settled_ = std::abs(age) > (status.st_ctim.tv_nsec == 0 ? COARSE_STEP : FINE_STEP);
}

}  // namespace kavalon
