#include "platform/vmm/long_wait.h"

namespace kavalon::vmm {
namespace {

thread_local LongWaitListener* threadListener = nullptr;

}  // namespace

void ListenToLongWaits(LongWaitListener* listener) { threadListener = listener; }

LongWait::LongWait() : listener_(threadListener) {
  if (listener_ != nullptr) listener_->NoteLongWait(true);
}

LongWait::~LongWait() {
  if (listener_ != nullptr) listener_->NoteLongWait(false);
}

}  // namespace kavalon::vmm
