/*
 * Gives setup's lettering its font, line height and shadow. LineHeight measures TextFont, while
 * DrawCentredText measures whatever font the painter has, so callers set TextFont first if the two
 * are to agree.
 */
#include "setup/ui/shadowed_text.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/desktop/ansi_text.h"

namespace kavalon::setup {
namespace {

constexpr int TEXT_PIXELS = 14;
constexpr QPoint SHADOW_OFFSET(2, 1);
constexpr int LINE_GAP = 3;

}  // namespace

QFont TextFont() {
  QFont font(QStringList{"Arial", "Liberation Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(TEXT_PIXELS);
  font.setWeight(QFont::Bold);
  return font;
}

int LineHeight() { return QFontMetrics(TextFont()).lineSpacing(); }

int DrawCentredText(QPainter& painter, int y, std::string_view text, QColor colour, QColor shadow) {
  const QFontMetrics metrics = painter.fontMetrics();
  const QString line = FromAnsi(text);
  const QPoint start(painter.device()->width() / 2 - metrics.horizontalAdvance(line) / 2,
                     y + metrics.ascent());
  painter.setPen(shadow);
  // The shadow goes first, so that the text lies over it.
  painter.drawText(start + SHADOW_OFFSET, line);
  painter.setPen(colour);
  painter.drawText(start, line);
  // The result can be passed as the y of the next line.
  return y + metrics.height() + LINE_GAP;
}

}  // namespace kavalon::setup
