/*
 * Paints the copy panel from stored values. SetFile and SetProgress keep what they are given and
 * call update(), which queues a repaint and draws nothing itself. paintEvent later draws the
 * background, border, bar and both texts, so a caller that is busy copying must let events run
 * before a change can be seen.
 */
#include "setup/ui/gauge_window.h"

#include <QPainter>

#include "base/format.h"
#include "setup/flow/setup_windows.h"
#include "setup/ui/shadowed_text.h"

namespace kavalon::setup {
namespace {

constexpr QSize WINDOW_SIZE(400, 115);
constexpr int WINDOW_TOP = 190;
constexpr int BEVEL_INSET = 3;
constexpr int FILE_NAME_TOP = 19;
constexpr int BAR_ABOVE_BOTTOM = 61;
constexpr int PERCENT_BELOW_BAR = 26;
constexpr int BLOCK_PITCH = 6;
constexpr QSize BLOCK_SIZE(5, 14);
constexpr int BAR_WIDTH = GAUGE_BLOCKS * BLOCK_PITCH;
constexpr int BAR_FRAME_GAP = 2;

constexpr QColor LIGHT_GREY(192, 192, 192);
constexpr QColor GREY(128, 128, 128);
constexpr QColor DARK_BLUE(0, 0, 128);
constexpr QColor GREEN(0, 128, 0);

void GaugeText(QPainter& painter, std::string_view text, int y, QColor colour) {
  DrawCentredText(painter, y, text, colour, GREY);
}

}  // namespace

GaugeWindow::GaugeWindow(QWidget* owner) : QWidget(owner) {
  setObjectName("KavalonGauge");
  // Qt then does not clear the background, so paintEvent has to fill the whole rectangle before it
  // draws the rest.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(TextFont());
  // Centred on the owner's width at this moment; a later change of the owner's size does not move
  // the panel.
  setGeometry({QPoint((owner->width() - WINDOW_SIZE.width()) / 2, WINDOW_TOP), WINDOW_SIZE});
}

void GaugeWindow::SetFile(std::string_view name) {
  file_ = name;
  update();
}

bool GaugeWindow::SetProgress(int blocks, int percent) {
  if (blocks == blocks_ && percent == percent_) return false;
  blocks_ = blocks;
  percent_ = percent;
  update();
  return true;
}

void GaugeWindow::paintEvent(QPaintEvent* /*event*/) {
  const QPoint barOrigin((width() - BAR_WIDTH) / 2, height() - BAR_ABOVE_BOTTOM);
  QPainter painter(this);
  painter.fillRect(rect(), LIGHT_GREY);
  PaintBorder(painter);
  PaintBar(painter, barOrigin);
  GaugeText(painter, file_, FILE_NAME_TOP, DARK_BLUE);
  GaugeText(painter, Format("%d%%", percent_), barOrigin.y() + PERCENT_BELOW_BAR, Qt::red);
}

void GaugeWindow::PaintBorder(QPainter& painter) const {
  painter.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom edges just outside the given size, hence one less
  // in each direction.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect bevel = rect().adjusted(BEVEL_INSET, BEVEL_INSET, -BEVEL_INSET, -BEVEL_INSET);
  painter.setPen(GREY);
  painter.drawPolyline(QPolygon({bevel.topRight(), bevel.topLeft(), bevel.bottomLeft()}));
  painter.setPen(Qt::white);
  painter.drawPolyline(QPolygon({bevel.topRight(), bevel.bottomRight(), bevel.bottomLeft()}));
}

void GaugeWindow::PaintBar(QPainter& painter, QPoint origin) const {
  painter.setPen(GREY);
  painter.setBrush(Qt::white);
  // Leaves one white pixel around the blocks: vertically the frame's lines lie at -2 and 15 from
  // the origin, while a block covers 0 to 13.
  painter.drawRect(origin.x() - BAR_FRAME_GAP, origin.y() - BAR_FRAME_GAP, BAR_WIDTH + BAR_FRAME_GAP,
                   BLOCK_SIZE.height() + 2 * BAR_FRAME_GAP - 1);
  // The count must not exceed GAUGE_BLOCKS, for which the frame is sized.
  for (int block = 0; block < blocks_; ++block) {
    painter.fillRect(QRect(origin + QPoint(block * BLOCK_PITCH, 0), BLOCK_SIZE), GREEN);
  }
}

}  // namespace kavalon::setup
