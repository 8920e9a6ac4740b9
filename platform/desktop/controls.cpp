#include "platform/desktop/controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/desktop/ansi_text.h"

namespace kavalon {
namespace {

constexpr int PANEL_PICTURE_PIXELS = 4 * GLYPH_PIXELS;
constexpr int PANEL_MARGIN = 14;
constexpr int MIN_BUTTON_WIDTH = 88;
constexpr int BUTTON_PADDING = 12;

class AnsiValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& text, int& /*cursor*/) const override {
    const bool printable = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
    return printable && ToAnsi(text) ? Acceptable : Invalid;
  }
};

// QPainter breaks a text either between words only, or anywhere at all; a document prefers words.
std::unique_ptr<QTextDocument> WrappedText(const QLabel& label) {
  // A space without width makes each name of a path a word.
  auto document = std::make_unique<QTextDocument>(label.text().replace("\\", "\\\u200B"));
  document->setDefaultFont(label.font());
  document->setDocumentMargin(0);
  document->setTextWidth(label.width());
  return document;
}

}  // namespace

TextLabel::TextLabel(std::string_view text, QWidget* buddy) {
  setTextFormat(Qt::PlainText);
  setBuddy(buddy);
  SetText(text);
}

void TextLabel::SetText(std::string_view text) { setText(FromAnsi(text)); }

LineLabel::LineLabel(std::string_view text) : TextLabel(text) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void LineLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(margin(), 0, -margin(), 0);
  painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

WrappedLabel::WrappedLabel(std::string_view text, int width) : TextLabel(text) { setFixedWidth(width); }

QSize WrappedLabel::sizeHint() const { return {width(), qCeil(WrappedText(*this)->size().height())}; }

void WrappedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  WrappedText(*this)->drawContents(&painter);
}

TextEdit::TextEdit(int maxLength, std::string_view text) {
  // A longer text from a settings file is shown whole rather than cut.
  setMaxLength(std::max(maxLength, static_cast<int>(text.size())));
  setValidator(new AnsiValidator(this));
  setText(FromAnsi(text));
}

std::string TextEdit::Text() const { return ToAnsi(text()).value_or(""); }

void TextEdit::AcceptDigitsOnly() {
  setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
}

void TextEdit::keyPressEvent(QKeyEvent* event) {
  const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!isEnter || !onEnter_ || event->modifiers() & ~Qt::KeypadModifier)
    return QLineEdit::keyPressEvent(event);
  event->accept();
  onEnter_();
}

void TextEdit::SetReadOnly(bool readOnly) {
  setReadOnly(readOnly);
  QPalette colours;
  if (readOnly) colours.setColor(QPalette::Base, colours.color(QPalette::Window));
  setPalette(colours);
}

ListBox::ListBox() {
  setIconSize({GLYPH_PIXELS, GLYPH_PIXELS});
  setTextElideMode(Qt::ElideNone);
}

void ListBox::AddString(std::string_view text, const QIcon& icon) {
  addItem(new QListWidgetItem(icon, FromAnsi(text)));
}

int ListBox::InsertSorted(std::string_view text) {
  const QString shown = FromAnsi(text);
  int row = 0;
  while (row < count() && item(row)->text().compare(shown, Qt::CaseInsensitive) <= 0) ++row;
  insertItem(row, shown);
  return row;
}

int ListBox::SelectedRow() const { return selectedItems().isEmpty() ? -1 : row(selectedItems().front()); }

std::string ListBox::TextOf(int row) const { return ToAnsi(item(row)->text()).value_or(""); }

PicturePanel::PicturePanel(Picture picture) : picture_(std::move(picture)) {
  constexpr int SIDE = PANEL_PICTURE_PIXELS + 2 * PANEL_MARGIN;
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setFixedWidth(SIDE);
  setMinimumHeight(SIDE);
}

void PicturePanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  DrawBackdrop(painter, rect());
  QRect square(0, 0, PANEL_PICTURE_PIXELS, PANEL_PICTURE_PIXELS);
  square.moveCenter(rect().center());
  QRadialGradient glow(square.center(), width() / 2.0);
  glow.setColorAt(0.55, QColor(190, 220, 255, 190));
  glow.setColorAt(1, QColor(190, 220, 255, 0));
  painter.fillRect(rect(), glow);
  DrawPicture(painter, picture_, square);
  drawFrame(&painter);
}

QPushButton* NewButton(int id, const char* word, const Picture& picture, std::function<void()> onClick) {
  auto* button = WithId(id, new QPushButton(IconOf(picture), word));
  button->setIconSize({GLYPH_PIXELS, GLYPH_PIXELS});
  button->setFocusPolicy(Qt::TabFocus);
  button->setMinimumWidth(std::max(MIN_BUTTON_WIDTH, button->sizeHint().width() + BUTTON_PADDING));
  QObject::connect(button, &QPushButton::clicked, std::move(onClick));
  return button;
}

QFrame* NewSeparator() {
  auto* line = new QFrame;
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  return line;
}

}  // namespace kavalon
