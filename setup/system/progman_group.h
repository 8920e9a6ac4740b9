// The package's group in Program Manager, made and removed through a DDE conversation.
#pragma once

#include <deque>
#include <string>

#include "setup/flow/setup_context.h"

namespace kavalon::setup {

class ProgmanGroup {
 public:
  explicit ProgmanGroup(SetupContext& context) : context_(context) {}

  void InitiateProgmanConversation();
  // These decide which commands are to be sent.
  void PlanCreation();
  void PlanRemoval();
  // Sends one and waits for its acknowledgement; a refusal is noted as a failure. False when none is left
  // or no server has answered.
  bool SendNextProgmanCommand();

 private:
  struct Step {
    std::string command;
    std::string purpose;  // completes "Program Manager could not ..."
  };

  SetupContext& context_;
  bool progmanServer_ = false;  // has answered
  std::deque<Step> steps_;
};

}  // namespace kavalon::setup
