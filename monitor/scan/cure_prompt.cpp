#include "monitor/scan/cure_prompt.h"

namespace kavalon::ostrel {
namespace {

constexpr int64_t MEMORY_MILLISECONDS = 1000;

}  // namespace

Decision CurePrompt::AskVaccinate(const std::string& path, const std::string& virus, ScanOccasion occasion,
                                  const std::function<bool()>& interrupted) {
  const OnlineSettings settings = settings_.Current();
  const Question question{path, virus, settings.prompt, settings.operation};
  {
    const std::lock_guard lock(mutex_);
    if (last_ && last_->question == question && clock_.Milliseconds() - last_->time <= MEMORY_MILLISECONDS) {
      return {last_->answer, true};
    }
  }

  const AlertOutcome outcome = Decide(question, occasion, interrupted);
  const std::lock_guard lock(mutex_);
  last_ = Memory{question, outcome.alertAnswer, clock_.Milliseconds()};
  // An Ignore that nobody chose must not let the next open through, and a program that has given up on its
  // open has not had its answer.
  if (outcome.withdrawn || (outcome.unattended && outcome.alertAnswer == ANSWER_IGNORE)) last_.reset();
  return {outcome.alertAnswer};
}

AlertOutcome CurePrompt::Decide(const Question& question, ScanOccasion occasion,
                                const std::function<bool()>& interrupted) {
  const std::string text = PathOnScreen(question.path) + "\nInfected by " + question.virus + " Virus.";
  if (question.operation == OPERATION_DENY_ACCESS) {
    if (question.prompt) alerts_.ShowNotice(text + "\nAccess to the file is denied.");
    return {ANSWER_DENY_ACCESS};
  }
  if (!question.prompt) return {ANSWER_CLEAN};
  // Once the file is closed there is nothing left to deny.
  return alerts_.ShowMonitorAlert(
      text, occasion == ScanOccasion::BEFORE_OPEN ? ALERT_THREE_BUTTONS : ALERT_TWO_BUTTONS, interrupted);
}

}  // namespace kavalon::ostrel
