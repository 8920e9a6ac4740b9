// The lettering of setup's main window and gauge.
#pragma once

#include <QColor>
#include <QFont>
#include <string_view>

class QPainter;

namespace kavalon::setup {

QFont TextFont();
int LineHeight();

// Draws one ANSI line over its shadow in the painter's font, centred on the window. Returns the next y.
int DrawCentredText(QPainter& painter, int y, std::string_view text, QColor colour, QColor shadow);

}  // namespace kavalon::setup
