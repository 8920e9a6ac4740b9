#include "platform/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/desktop/ansi_text.h"
#include "platform/desktop/artwork.h"

namespace kavalon {
namespace {

constexpr int ICON_PIXELS = 2 * GLYPH_PIXELS;

Glyph GlyphOf(MessageIcon icon) {
  if (icon == MessageIcon::INFORMATION) return Glyph::INFORMATION;
  return icon == MessageIcon::WARNING ? Glyph::WARNING : Glyph::STOP;
}

}  // namespace

void ShowMessageBox(QWidget* owner, std::string_view text, std::string_view caption, MessageIcon icon) {
  QMessageBox box(owner ? owner : QApplication::activeWindow());
  box.setWindowTitle(caption.empty() ? QApplication::applicationName() : FromAnsi(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(FromAnsi(text));
  if (icon != MessageIcon::NONE) box.setIconPixmap(IconOf({GlyphOf(icon)}).pixmap(ICON_PIXELS));
  box.exec();
}

}  // namespace kavalon
