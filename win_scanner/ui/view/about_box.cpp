/*
 * Shows a painted banner and the version number, either as a box that waits for OK or as a splash
 * that closes on a timer. The constructor's flag decides between them, and only the splash routes
 * the banner's events through eventFilter, which is the way to the credits message.
 */
#include "win_scanner/ui/view/about_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "base/format.h"
#include "platform/desktop/message_box.h"

namespace kavalon::mirrow {
namespace {

constexpr int MAJOR_VERSION = 6;
constexpr int MINOR_VERSION = 0;
constexpr int SPLASH_MILLISECONDS = 4000;

constexpr QSize BANNER_SIZE(460, 208);
constexpr QRect SHIELD_SQUARE(18, 24, 8 * GLYPH_PIXELS, 8 * GLYPH_PIXELS);

struct BannerLine {
  const char* text;
  QPoint baseline;
  int pixels;
  bool bold;
  QRgb colour;
};

// Positions and letter heights are both in pixels, so the lines keep their places whatever the
// screen's DPI. Each point is the left end of the text's baseline, not its top corner.
constexpr BannerLine BANNER_LINES[] = {
    {"Kavalon", {190, 90}, 52, true, qRgb(255, 255, 255)},
    {"®", {398, 64}, 18, false, qRgb(255, 255, 255)},
    {"Anti-Virus Solution", {193, 120}, 20, false, qRgb(255, 215, 94)},
    {"Mirrow, the scanner for Windows 95", {194, 152}, 13, false, qRgb(225, 240, 255)},
};

class Banner : public QWidget {
 public:
  Banner() { setFixedSize(BANNER_SIZE); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    // The backdrop goes first, since whatever is painted later covers it.
    DrawBackdrop(painter, rect());
    DrawPicture(painter, {Glyph::SHIELD}, SHIELD_SQUARE);
    for (const BannerLine& line : BANNER_LINES) {
      QFont face = font();
      face.setPixelSize(line.pixels);
      face.setBold(line.bold);
      painter.setFont(face);
      painter.setPen(line.colour);
      painter.drawText(line.baseline, line.text);
    }
  }
};

}  // namespace

CAboutDlg::CAboutDlg(QWidget* owner, const Package& package, bool aboutIsSplash)
    : MirrowDialog(owner, package, "About Kavalon") {
  auto* banner = WithId(IDC_CREDITS, new Banner);
  auto* version = WithId(IDC_VERSION, new TextLabel(Format("Ver %d.%d", MAJOR_VERSION, MINOR_VERSION)));
  version->setAlignment(Qt::AlignCenter);
  Column().addWidget(banner);
  Column().addWidget(version);
  // Ties the dialog to the size its contents ask for, so the user cannot resize it.
  Column().setSizeConstraint(QLayout::SetFixedSize);
  if (aboutIsSplash) {
    setWindowFlag(Qt::FramelessWindowHint);
    banner->installEventFilter(this);
    // A precise timer, as Qt's coarse one may be off by 5 percent, here 200 ms. With the dialog as
    // receiver, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(SPLASH_MILLISECONDS, Qt::PreciseTimer, this, &QDialog::accept);
  } else {
    AddButtonRow({NewOkButton([this] { accept(); })});
  }
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick) return MirrowDialog::eventFilter(watched, event);
  // The cast relies on the type check above: a double-click event is a QMouseEvent.
  OnCreditsDoubleClicked(static_cast<QMouseEvent*>(event)->modifiers());
  return true;
}

void CAboutDlg::OnCreditsDoubleClicked(Qt::KeyboardModifiers heldKeys) {
  // testFlags() wants all three keys down at once; Shift and Ctrl alone do nothing.
  if (!heldKeys.testFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
  ShowMessageBox(this, "Designed, written and drawn by the Kavalon project.", "Credits",
                 MessageIcon::INFORMATION);
}

}  // namespace kavalon::mirrow
