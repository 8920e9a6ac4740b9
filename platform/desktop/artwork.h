// The package's icons and pictures. Each is a pile of glyphs, drawn afresh for every size.
#pragma once

#include <QIcon>
#include <vector>

#include "platform/desktop/glyphs.h"

class QPainter;

namespace kavalon {

// The first glyph lies at the bottom.
using Picture = std::vector<Glyph>;

// Edges fall on whole pixels when the square's side is a multiple of GLYPH_PIXELS.
void DrawPicture(QPainter& painter, const Picture& picture, const QRect& square);
QIcon IconOf(const Picture& picture);

// The deep blue ground of the splash screen and of the pictures in dialogs.
void DrawBackdrop(QPainter& painter, const QRect& area);

}  // namespace kavalon
