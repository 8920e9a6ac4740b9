// The "(A)bort, (R)etry, (I)gnore" prompt for disks that fail. It runs inside a DOS call, so Abort cannot
// end the program there: it fails that call and interrupts the console, and the program unwinds to its exit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "textui/text_ui.h"

namespace kavalon::tarnby {

class CriticalErrors {
 public:
  CriticalErrors(TextUi& ui, Dos& dos) : ui_(ui), dos_(dos) {}
  CriticalErrors(const CriticalErrors&) = delete;
  CriticalErrors& operator=(const CriticalErrors&) = delete;
  ~CriticalErrors() { dos_.SetCriticalErrorHandler({}); }

  // Until then every critical error is ignored.
  void Install();
  // While this is on, the answer is Ignore and nothing is shown.
  void IgnoreCriticalErrors(bool ignore) { criticalErrorAutoAnswer_ = ignore ? 'I' : '\0'; }
  bool Aborted() const { return abortedBy_.has_value(); }
  // The text of the error that was answered Abort.
  const std::string& AbortedBy() const { return *abortedBy_; }

 private:
  CriticalErrorAnswer CriticalErrorHandler(CriticalError error);
  // 'A', 'R' or 'I'
  char CriticalErrorPrompt(std::string_view text);

  TextUi& ui_;
  Dos& dos_;
  char criticalErrorAutoAnswer_ = '\0';
  std::optional<std::string> abortedBy_;
};

}  // namespace kavalon::tarnby
