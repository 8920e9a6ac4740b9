#include "engine/cures/file_change.h"

#include "base/format.h"
#include "engine/cures/cure_texts.h"

namespace kavalon {

bool PassesOverFile::Keep() {
  ended_ = true;
  return files_.HostEndChange(true);
}

std::string_view PassesOverFile::PutBack() {
  ended_ = true;
  return files_.HostEndChange(false) ? PUT_BACK_TEXT : NOT_PUT_BACK_TEXT;
}

std::string RestoredFileLine(std::string_view path) {
  return Format("%s was put back as it was before a change that did not finish.", std::string(path).c_str());
}

}  // namespace kavalon
