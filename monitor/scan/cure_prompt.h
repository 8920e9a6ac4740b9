// Decides what becomes of an infected file, by the settings or by asking. Safe on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "monitor/alerts/alerts.h"
#include "monitor/settings/online_settings.h"
#include "platform/bios/clock.h"

namespace kavalon::ostrel {

enum class ScanOccasion { BEFORE_OPEN, AFTER_CLOSE };

struct Decision {
  AlertAnswer answer = ANSWER_NONE;
  // It is the decision of a moment ago, and nothing was shown.
  bool reused = false;
};

class CurePrompt {
 public:
  CurePrompt(const SettingsStore& settings, Alerts& alerts, const Clock& clock)
      : settings_(settings), alerts_(alerts), clock_(clock) {}

  // Programs often open a file several times in a row, so the same question is not asked again for a second.
  // A question that the caller stops waiting for is taken back, and not remembered.
  Decision AskVaccinate(const std::string& path, const std::string& virus, ScanOccasion occasion,
                        const std::function<bool()>& interrupted);

 private:
  struct Question {
    std::string path;
    std::string virus;
    bool prompt = false;
    Operation operation = OPERATION_CURE;

    bool operator==(const Question&) const = default;
  };

  struct Memory {
    Question question;
    AlertAnswer answer = ANSWER_NONE;
    int64_t time = 0;
  };

  AlertOutcome Decide(const Question& question, ScanOccasion occasion,
                      const std::function<bool()>& interrupted);

  const SettingsStore& settings_;
  Alerts& alerts_;
  const Clock& clock_;
  std::mutex mutex_;  // for the memory, and not held while asking
  std::optional<Memory> last_;
};

}  // namespace kavalon::ostrel
