// All that setup shows and asks. Texts are ANSI. A box or a dialog returns when it has been answered.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/message_box.h"

namespace kavalon::setup {

using TextScreen = std::span<const std::string_view>;

enum class StatusPlace { HIGH, LOW };

constexpr int GAUGE_BLOCKS = 50;

class SetupWindows {
 public:
  virtual ~SetupWindows() = default;

  virtual void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
  // True for OK or Yes.
  virtual bool Ask(std::string_view text, std::string_view caption, MessageIcon icon,
                   MessageButtons buttons) = 0;

  // Both go at the foot of the main window. A repaint brings back the last text screen, never a status line.
  virtual void ShowTextScreen(TextScreen lines) = 0;
  virtual void ShowStatusLine(std::string_view text, StatusPlace place) = 0;
  // Long enough to see a status line.
  virtual void Pause() = 0;

  // None when the dialog is cancelled or closed.
  virtual std::optional<int> SelectDrive(const std::vector<int>& drives) = 0;

  virtual void CreateGauge() = 0;
  virtual void DestroyGauge() = 0;
  // These three only while there is a gauge. The question gives none when it is cancelled or closed.
  virtual std::optional<std::string> AskSourceDirectory() = 0;
  virtual void ShowGaugeFile(std::string_view name) = 0;
  virtual void ShowGaugeProgress(int blocks, int percent) = 0;
};

}  // namespace kavalon::setup
