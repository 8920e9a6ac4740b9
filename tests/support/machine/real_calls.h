// The C library's own functions, for the test support that stands in for some of them: a definition in the
// test program takes the place of the C library's for the program and for our libraries.
#pragma once

#include <dlfcn.h>

namespace kavalon {

// The next definition of the name after the program's, which is the C library's.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// An open past the stand-ins, which would take it for the program's own.
inline int RealOpenat(int folder, const char* path, int flags) {
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  return real(folder, path, flags);
}

}  // namespace kavalon
