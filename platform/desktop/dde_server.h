// The serving end of a DDE conversation.
#pragma once

#include <functional>
#include <string_view>

namespace kavalon {

class DdeServer {
 public:
  // To be called once at most, at any later time, on the thread of the windows.
  using Acknowledge = std::function<void(bool done)>;

  virtual ~DdeServer() = default;

  virtual bool Serves(std::string_view application, std::string_view topic) const = 0;
  virtual void Execute(std::string_view commands, const Acknowledge& acknowledge) = 0;
};

}  // namespace kavalon
