// The panel that shows the file being copied, a bar of blocks and the percentage.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

namespace kavalon::setup {

class GaugeWindow : public QWidget {
 public:
  // It lies on the owner, which fills the screen.
  explicit GaugeWindow(QWidget* owner);

  void SetFile(std::string_view name);
  // False when that is what it shows already.
  bool SetProgress(int blocks, int percent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintBorder(QPainter& painter) const;
  void PaintBar(QPainter& painter, QPoint origin) const;

  std::string file_;
  int blocks_ = 0;
  int percent_ = 0;
};

}  // namespace kavalon::setup
