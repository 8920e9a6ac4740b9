// A request thread of a mount that is about to wait for what may take any time (a user's answer, another
// program's close, another program's lock) says so while it waits, so that the mount serves its other
// requests with other threads. On any other thread it does nothing.
#pragma once

namespace kavalon::vmm {

class LongWaitListener {
 public:
  virtual void NoteLongWait(bool begins) = 0;

 protected:
  ~LongWaitListener() = default;
};

// For the calling thread, until it is called again; null for none.
void ListenToLongWaits(LongWaitListener* listener);

class LongWait {
 public:
  LongWait();
  ~LongWait();
  LongWait(const LongWait&) = delete;
  LongWait& operator=(const LongWait&) = delete;

 private:
  LongWaitListener* listener_;
};

}  // namespace kavalon::vmm
