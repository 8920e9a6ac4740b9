// Stands in for a full host disk: while it lasts, this process can write no byte past the limit in any file.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace kavalon {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &former_);
    const rlimit lower = {limit, former_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &former_); }

 private:
  rlimit former_{};
};

}  // namespace kavalon
