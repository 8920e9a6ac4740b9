// A mutex for sections of a few instructions that many threads enter at once: one that finds it held spins
// for a moment before it sleeps, since on a virtual machine a sleeping thread may take tens of microseconds
// to run again once the lock is free.
#pragma once

#include <pthread.h>

namespace kavalon {

class BriefMutex {
 public:
  BriefMutex() = default;
  BriefMutex(const BriefMutex&) = delete;
  BriefMutex& operator=(const BriefMutex&) = delete;
  ~BriefMutex() { pthread_mutex_destroy(&mutex_); }

  void lock() { pthread_mutex_lock(&mutex_); }
  bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
  void unlock() { pthread_mutex_unlock(&mutex_); }

 private:
  pthread_mutex_t mutex_ = PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP;
};

}  // namespace kavalon
