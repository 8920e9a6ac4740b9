#include "platform/desktop/artwork.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

#include "base/text.h"

namespace kavalon {
namespace {

// From this magnification on, an outline of a whole unit would look heavy.
constexpr double FINE_OUTLINE_SCALE = 3;

void AddSegment(QPainterPath& path, char command, const std::vector<double>& numbers) {
  const auto point = [&](size_t index) { return QPointF(numbers[index], numbers[index + 1]); };
  switch (command) {
    case 'R': path.addRect(numbers[0], numbers[1], numbers[2], numbers[3]); break;
    case 'O': path.addEllipse(point(0), numbers[2], numbers[2]); break;
    case 'C': path.cubicTo(point(0), point(2), point(4)); break;
    case 'Z': path.closeSubpath(); break;
    case 'M': path.moveTo(point(0)); [[fallthrough]];
    default:
      for (size_t index = 0; index + 1 < numbers.size(); index += 2) path.lineTo(point(index));
  }
}

QPainterPath PathOf(std::string_view outline) {
  QPainterPath path;
  for (const std::string_view segment : Split(outline, ';')) {
    const std::vector<std::string_view> words = Split(Trim(segment), ' ');
    std::vector<double> numbers;
    for (size_t index = 1; index < words.size(); ++index) {
      numbers.push_back(QByteArrayView(words[index]).toDouble());
    }
    AddSegment(path, words.front().front(), numbers);
  }
  return path;
}

void DrawShape(QPainter& painter, const Shape& shape, double outlineWidth) {
  const bool isStroke = shape.strokeWidth > 0;
  painter.setBrush(QColor::fromRgba(shape.fill));
  painter.setPen(QPen(QColor::fromRgba(shape.line), isStroke ? shape.strokeWidth : outlineWidth,
                      Qt::SolidLine, Qt::FlatCap, isStroke ? Qt::MiterJoin : Qt::RoundJoin));
  painter.drawPath(PathOf(shape.outline));
}

class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(Picture picture) : picture_(std::move(picture)) {}

  QIconEngine* clone() const override { return new PictureEngine(picture_); }

  void paint(QPainter* painter, const QRect& area, QIcon::Mode mode, QIcon::State /*state*/) override {
    constexpr double DISABLED_OPACITY = 0.4;
    const int side = std::min(area.width(), area.height());
    QRect square(0, 0, side, side);
    square.moveCenter(area.center());
    painter->save();
    if (mode == QIcon::Disabled) painter->setOpacity(DISABLED_OPACITY);
    DrawPicture(*painter, picture_, square);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap result(size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(&painter, result.rect(), mode, state);
    painter.end();
    return result;
  }

 private:
  Picture picture_;
};

}  // namespace

void DrawPicture(QPainter& painter, const Picture& picture, const QRect& square) {
  const double scale = static_cast<double>(square.width()) / GLYPH_PIXELS;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(square.topLeft());
  painter.scale(scale, scale);
  for (const Glyph glyph : picture) {
    for (const Shape& shape : ShapesOf(glyph))
      DrawShape(painter, shape, scale < FINE_OUTLINE_SCALE ? 1 : 0.5);
  }
  painter.restore();
}

QIcon IconOf(const Picture& picture) { return QIcon(new PictureEngine(picture)); }

void DrawBackdrop(QPainter& painter, const QRect& area) {
  QLinearGradient gradient(area.topLeft(), area.bottomRight());
  gradient.setColorAt(0, QColor(16, 32, 88));
  gradient.setColorAt(1, QColor(70, 130, 200));
  painter.fillRect(area, gradient);
}

}  // namespace kavalon
