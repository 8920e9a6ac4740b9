/*
 * Builds every box from one QMessageBox subclass that settles owner, title, text and picture, so
 * the functions differ only in how they decode the text and which buttons they add. exec runs an
 * event loop until the box is closed, so the caller waits while other windows are still painted.
 */
#include "platform/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/desktop/ansi_text.h"
#include "platform/desktop/artwork.h"
#include "platform/desktop/controls.h"

namespace kavalon {
namespace {

constexpr int ICON_PIXELS = 2 * GLYPH_PIXELS;

// Not for NONE, which would fall through to STOP; the constructor tests for it first.
Glyph GlyphOf(MessageIcon icon) {
  if (icon == MessageIcon::INFORMATION) return Glyph::INFORMATION;
  if (icon == MessageIcon::QUESTION) return Glyph::QUESTION;
  return icon == MessageIcon::WARNING ? Glyph::WARNING : Glyph::STOP;
}

class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget* owner, const QString& message, std::string_view caption, MessageIcon sign)
      : QMessageBox(owner ? owner : QApplication::activeWindow()) {
    setWindowTitle(caption.empty() ? QApplication::applicationName() : FromAnsi(caption));
    // Left to detect the format, Qt could take a message with tags in it for rich text.
    setTextFormat(Qt::PlainText);
    setText(message);
    if (sign != MessageIcon::NONE) setIconPixmap(IconOf({GlyphOf(sign)}).pixmap(ICON_PIXELS));
  }
};

}  // namespace

void ShowMessageBox(QWidget* owner, std::string_view text, std::string_view caption, MessageIcon icon) {
  MessageBox(owner, FromAnsi(text), caption, icon).exec();
}

void ShowHostTextBox(std::string_view text, MessageIcon icon) {
  MessageBox(nullptr, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), {}, icon).exec();
}

bool AskMessageBox(QWidget* owner, std::string_view text, std::string_view caption, MessageIcon icon,
                   MessageButtons buttons) {
  MessageBox box(owner, FromAnsi(text), caption, icon);
  const bool yesNo = buttons == MessageButtons::YES_NO;
  QPushButton* agree =
      WithId(yesNo ? ID_BOX_YES : ID_BOX_OK, box.addButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok));
  QPushButton* refuse =
      WithId(yesNo ? ID_BOX_NO : ID_BOX_CANCEL, box.addButton(yesNo ? QMessageBox::No : QMessageBox::Cancel));
  box.setDefaultButton(agree);
  box.setEscapeButton(refuse);
  box.exec();
  // Comparing the button itself serves both Ok and Yes. Esc counts as a click on the refusing
  // button.
  return box.clickedButton() == agree;
}

}  // namespace kavalon
