/*
 * Shows setup's full-screen window and serves the setup flow through the SetupWindows interface.
 * The flow runs in the middle of a step, without returning to the event loop, so methods that
 * change the picture store the new state, queue a repaint and let pending paint events run before
 * they return. Painting goes from back to front: gradient, title, emblem, then text. The gauge is
 * a child widget, and the calls that use it need CreateGauge first.
 */
#include "setup/ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/desktop/artwork.h"
#include "setup/ui/dialogs.h"
#include "setup/ui/shadowed_text.h"

namespace kavalon::setup {
namespace {

constexpr int BAND_HEIGHT = 4;
constexpr int FULL_BLUE = 255;
constexpr int DARKENING_PER_BAND = 2;
// Band 120 is the first to reach this limit, so from y = 480 downwards the blue stays at 255 - 240
// = 15.
constexpr int MAX_DARKENING = 240;

constexpr const char* TITLE = "Kavalon For Windows'95 Ver 6.0";
constexpr int TITLE_PIXELS = 46;
constexpr int TITLE_SHADOW_TOP = 10;
constexpr QPoint TITLE_OVER_SHADOW(-3, -5);

// The dialogs and the gauge end above this.
constexpr int EMBLEM_AREA_TOP = 320;
constexpr int MAX_EMBLEM_PIXELS = 9 * GLYPH_PIXELS;

constexpr int TEXT_AREA_LINES = 5;
constexpr int LOW_STATUS_DROP = 20;
constexpr std::chrono::milliseconds STATUS_PAUSE(120);

// In the middle of a step. Input waits for the next question, and so does a signal to end the program.
void LetWindowsPaint() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setWindowTitle("Kavalon");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(screen()->geometry());
}

void MainWindow::Open() {
  showFullScreen();
  LetWindowsPaint();
}

void MainWindow::ShowBox(std::string_view text, std::string_view caption, MessageIcon icon) {
  ShowMessageBox(this, text, caption, icon);
}

bool MainWindow::Ask(std::string_view text, std::string_view caption, MessageIcon icon,
                     MessageButtons buttons) {
  return AskMessageBox(this, text, caption, icon, buttons);
}

void MainWindow::ShowTextScreen(TextScreen lines) {
  textScreen_ = lines;
  RepaintText();
}

void MainWindow::ShowStatusLine(std::string_view text, StatusPlace place) {
  statusLine_ = {std::string(text), place};
  // Has to paint before it returns, because the line is dropped right after. The next repaint of
  // this area shows the text screen again.
  RepaintText();
  statusLine_.reset();
}

// Blocks the thread and handles no events, so whatever is to be seen during the pause must have
// been painted before.
void MainWindow::Pause() { std::this_thread::sleep_for(STATUS_PAUSE); }

std::optional<int> MainWindow::SelectDrive(const std::vector<int>& drives) {
  return RunDriveSelectDialog(*this, drives);
}

std::optional<std::string> MainWindow::AskSourceDirectory() {
  // The dialog would cover all but a strip of the gauge.
  gauge_->hide();
  // Runs until the user has answered; the gauge comes back whether or not a directory was given.
  std::optional<std::string> directory = RunSourceDirectoryDialog(*this);
  gauge_->show();
  return directory;
}

void MainWindow::CreateGauge() {
  gauge_ = std::make_unique<GaugeWindow>(this);
  gauge_->show();
  LetWindowsPaint();
}

void MainWindow::ShowGaugeProgress(int blocks, int percent) {
  // Events run only when the figures have changed. A name from ShowGaugeFile merely queues a
  // repaint, so it too waits until events are next handled.
  if (gauge_->SetProgress(blocks, percent)) LetWindowsPaint();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Starts at the top of the damaged area, so a repaint of the text alone skips the bands above
  // it.
  PaintGradient(painter, event->rect().top());
  PaintTitle(painter);
  PaintEmblem(painter);
  PaintText(painter);
}

void MainWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

int MainWindow::TextTop() const { return height() - TEXT_AREA_LINES * LineHeight(); }

void MainWindow::RepaintText() {
  update(0, TextTop(), width(), height() - TextTop());
  LetWindowsPaint();
}

void MainWindow::PaintGradient(QPainter& painter, int y) const {
  // Rounds down to a whole band, so that the colours do not depend on where a repaint begins: y =
  // 10 starts with band 2, at y = 8.
  for (int band = y / BAND_HEIGHT; band * BAND_HEIGHT < height(); ++band) {
    const QColor colour(0, 0, FULL_BLUE - std::min(DARKENING_PER_BAND * band, MAX_DARKENING));
    painter.fillRect(0, band * BAND_HEIGHT, width(), BAND_HEIGHT, colour);
  }
}

void MainWindow::PaintTitle(QPainter& painter) const {
  QFont font(QStringList{"Times New Roman", "Liberation Serif"});
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(TITLE_PIXELS);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // drawText takes the baseline, so the ascent is added to the wanted top edge.
  const QPoint shadow((width() - metrics.horizontalAdvance(TITLE)) / 2, TITLE_SHADOW_TOP + metrics.ascent());
  painter.setPen(Qt::black);
  painter.drawText(shadow, TITLE);
  painter.setPen(Qt::white);
  painter.drawText(shadow + TITLE_OVER_SHADOW, TITLE);
}

// In a glow twice its size, where the screen has room for that.
void MainWindow::PaintEmblem(QPainter& painter) const {
  const QRect area(0, EMBLEM_AREA_TOP, width(), TextTop() - EMBLEM_AREA_TOP);
  // Rounds half the area's height down to a whole number of glyph sizes, which keeps the glyph's
  // pixels equally large. A height of 7 glyph sizes gives 3, and nothing exceeds 9.
  const int side = std::min(MAX_EMBLEM_PIXELS, area.height() / 2 / GLYPH_PIXELS * GLYPH_PIXELS);
  // Also covers a screen so low that the area's height is negative.
  if (side < 2 * GLYPH_PIXELS) return;
  // The radius equals the emblem's side, which makes the glow twice as wide as the emblem.
  QRadialGradient glow(area.center(), side);
  glow.setColorAt(0, QColor(90, 140, 255, 150));
  glow.setColorAt(1, QColor(0, 0, 255, 0));
  painter.fillRect(area, glow);
  QRect square(0, 0, side, side);
  square.moveCenter(area.center());
  DrawPicture(painter, {Glyph::SHIELD}, square);
}

void MainWindow::PaintText(QPainter& painter) const {
  painter.setFont(TextFont());
  int y = TextTop();
  if (statusLine_) {
    if (statusLine_->place == StatusPlace::LOW) y += LOW_STATUS_DROP;
    DrawCentredText(painter, y, statusLine_->text, Qt::yellow, Qt::black);
    // A status line takes the place of the text screen, whose lines would otherwise run through
    // it.
    return;
  }
  for (const std::string_view line : textScreen_)
    y = DrawCentredText(painter, y, line, Qt::yellow, Qt::black);
}

}  // namespace kavalon::setup
