// The window that fills the screen behind all of setup's boxes: the title above, a few lines of text below.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "setup/flow/setup_windows.h"
#include "setup/ui/gauge_window.h"

namespace kavalon::setup {

class MainWindow : public QWidget, public SetupWindows {
 public:
  MainWindow();
  void Open();

  void ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool Ask(std::string_view text, std::string_view caption, MessageIcon icon,
           MessageButtons buttons) override;
  // The lines are constants.
  void ShowTextScreen(TextScreen lines) override;
  void ShowStatusLine(std::string_view text, StatusPlace place) override;
  void Pause() override;
  std::optional<int> SelectDrive(const std::vector<int>& drives) override;
  std::optional<std::string> AskSourceDirectory() override;
  void CreateGauge() override;
  void DestroyGauge() override { gauge_.reset(); }
  void ShowGaugeFile(std::string_view name) override { gauge_->SetFile(name); }
  void ShowGaugeProgress(int blocks, int percent) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The window stays until setup ends; every question has its own way out.
  void closeEvent(QCloseEvent* event) override;

 private:
  struct StatusLine {
    std::string text;
    StatusPlace place;
  };

  int TextTop() const;
  void RepaintText();
  void PaintGradient(QPainter& painter, int y) const;
  void PaintTitle(QPainter& painter) const;
  void PaintEmblem(QPainter& painter) const;
  void PaintText(QPainter& painter) const;

  TextScreen textScreen_;
  std::optional<StatusLine> statusLine_;  // only until it has been painted
  std::unique_ptr<GaugeWindow> gauge_;
};

}  // namespace kavalon::setup
