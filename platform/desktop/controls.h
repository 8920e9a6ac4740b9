// The controls that dialogs are built of. All texts are ANSI, and none is ever taken for markup.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>
#include <string_view>

#include "platform/desktop/artwork.h"

namespace kavalon {

// A control's or a command's number is its object name.
template <typename Object>
Object* WithId(int id, Object* object) {
  object->setObjectName(QString::number(id));
  return object;
}

class TextLabel : public QLabel {
 public:
  // With a buddy, '&' marks the letter that moves the focus to it.
  explicit TextLabel(std::string_view text = {}, QWidget* buddy = nullptr);
  void SetText(std::string_view text);
};

// One line that takes the width it is given: a longer text is shown without its middle.
class LineLabel : public TextLabel {
 public:
  explicit LineLabel(std::string_view text = {});

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A text of a fixed width that is always shown whole: a path is broken between its names if it can be.
class WrappedLabel : public TextLabel {
 public:
  WrappedLabel(std::string_view text, int width);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Takes printable characters of the ANSI code page only, so whatever it holds can be stored as it is.
class TextEdit : public QLineEdit {
 public:
  explicit TextEdit(int maxLength, std::string_view text = {});
  std::string Text() const;
  void AcceptDigitsOnly();
  // Also greys the field.
  void SetReadOnly(bool readOnly);
  // Enter in the field does this, as for a field with a button of its own, and no longer presses the dialog's
  // default button.
  void OnEnter(std::function<void()> action) { onEnter_ = std::move(action); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> onEnter_;
};

class ListBox : public QListWidget {
 public:
  ListBox();
  void AddString(std::string_view text, const QIcon& icon = {});
  // Keeps the list in order, without regard to case. Returns the row.
  int InsertSorted(std::string_view text);
  // -1 when nothing is selected.
  int SelectedRow() const;
  std::string TextOf(int row) const;
};

// A picture on the package's blue ground, to stand beside a dialog's controls.
class PicturePanel : public QFrame {
 public:
  explicit PicturePanel(Picture picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Picture picture_;
};

// Only Tab gives it the keyboard focus, so that after a click on Help or the like Enter still presses the
// dialog's default button. A button reached with Tab is the one that Enter presses.
QPushButton* NewButton(int id, const char* word, const Picture& picture, std::function<void()> onClick);
QFrame* NewSeparator();

}  // namespace kavalon
