/*
 * Shows a help file's topics as Markdown beside a tree of its contents, in one window for each
 * owner. A topic asked for by the program, the tree or a link goes to Visit, which adds it to the
 * history; the Back button takes the last one off. Both then draw the window from the end of the
 * history, so that text, Back button and tree selection agree. WinHelp finds an open window by its
 * object name and loads the file only when there is none.
 */
#include "platform/desktop/help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <utility>

#include "base/format.h"
#include "platform/desktop/ansi_text.h"
#include "platform/desktop/artwork.h"
#include "platform/desktop/help_file.h"
#include "platform/desktop/message_box.h"

namespace kavalon {
namespace {

constexpr const char* WINDOW_NAME = "help";
constexpr QSize WINDOW_SIZE(780, 500);
constexpr int CONTENTS_WIDTH = 256;
constexpr int TEXT_MARGIN = 14;
constexpr int TEXT_PIXELS = 13;
constexpr int LIST_INDENT = 20;
constexpr int PARAGRAPH_GAP = 11;
constexpr int LIST_ITEM_GAP = 5;
constexpr int CONTEXT_ROLE = Qt::UserRole;

// Only the top margin is merged, so the rest of a block's format stays. setMarkdown builds new
// blocks, so this has to run again after it.
void SpaceParagraphs(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat spacing;
    spacing.setTopMargin(block.textList() ? LIST_ITEM_GAP : PARAGRAPH_GAP);
    QTextCursor(block).mergeBlockFormat(spacing);
  }
}

class HelpViewer : public QDialog {
 public:
  HelpViewer(QWidget* owner, HelpFile file) : QDialog(owner), file_(std::move(file)) {
    setObjectName(WINDOW_NAME);
    setWindowTitle(QApplication::applicationName() + " Help");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(WINDOW_SIZE);

    auto* panes = new QSplitter;
    panes->addWidget(NewContents());
    panes->addWidget(NewTopicPane());
    panes->setChildrenCollapsible(false);
    panes->setStretchFactor(1, 1);
    // The contents start at 256 pixels and the topic at 780 - 256 = 524. Width gained later goes
    // to the topic, the only pane with a stretch factor.
    panes->setSizes({CONTENTS_WIDTH, WINDOW_SIZE.width() - CONTENTS_WIDTH});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panes, 1);
    layout->addLayout(NewButtons());
  }

  bool Has(int context) const { return file_.topics.contains(context); }

  void Present(HelpCommand command, int context) {
    Visit(context);
    show();
    raise();
    activateWindow();
    (command == HELP_FINDER ? static_cast<QWidget*>(contents_) : topic_)->setFocus();
  }

 private:
  QWidget* NewContents() {
    contents_->setHeaderHidden(true);
    contents_->setIconSize({GLYPH_PIXELS, GLYPH_PIXELS});
    // An entry without a context is a heading at the top level, and pages hang under the last
    // heading before them. Pages that come before any heading stand at the top level too.
    QTreeWidgetItem* heading = contents_->invisibleRootItem();
    for (const HelpContentsEntry& entry : file_.contents) {
      auto* item = new QTreeWidgetItem(entry.context ? heading : contents_->invisibleRootItem());
      item->setText(0, FromAnsi(entry.title));
      item->setIcon(0, IconOf({entry.context ? Glyph::PAGE : Glyph::BOOK}));
      if (entry.context) {
        item->setData(0, CONTEXT_ROLE, *entry.context);
      } else {
        heading = item;
      }
    }
    contents_->expandAll();
    contents_->setHidden(file_.contents.empty());
    // Headings carry no context, so choosing one leaves the topic as it is. The item is null when
    // the tree has no current one.
    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](const QTreeWidgetItem* item) {
      if (item && item->data(0, CONTEXT_ROLE).isValid()) Visit(item->data(0, CONTEXT_ROLE).toInt());
    });
    return contents_;
  }

  QWidget* NewTopicPane() {
    QFont reading = font();
    reading.setPixelSize(TEXT_PIXELS);
    topic_->setFont(reading);
    topic_->setOpenLinks(false);
    topic_->document()->setDocumentMargin(TEXT_MARGIN);
    topic_->document()->setIndentWidth(LIST_INDENT);
    // A link's target is a topic number, such as 12. Other text becomes 0, which Visit passes over
    // unless the file has a topic 0.
    connect(topic_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& target) { Visit(target.toString().toInt()); });
    return topic_;
  }

  QLayout* NewButtons() {
    auto* closeButton = new QPushButton("&Close");
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // The button is enabled only while the history holds two topics or more, so one is left to
    // show.
    connect(back_, &QPushButton::clicked, this, [this] {
      history_.pop_back();
      ShowCurrentTopic();
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : {back_, closeButton}) {
      // Buttons in a dialog are auto-default, and Enter in the tree could otherwise press one.
      button->setAutoDefault(false);
      row->addWidget(button);
    }
    return row;
  }

  void Visit(int context) {
    // When ShowCurrentTopic selects the tree's item, the tree calls back here with the topic on
    // show. Without the second test that topic would enter the history twice.
    if (!Has(context) || (!history_.empty() && history_.back() == context)) return;
    history_.push_back(context);
    ShowCurrentTopic();
  }

  void ShowCurrentTopic() {
    const int context = history_.back();
    const HelpTopic& topic = file_.topics.at(context);
    topic_->document()->setMarkdown(FromAnsi("## " + topic.title + "\n\n" + topic.text),
                                    QTextDocument::MarkdownNoHTML);
    SpaceParagraphs(*topic_->document());
    topic_->moveCursor(QTextCursor::Start);
    back_->setEnabled(history_.size() > 1);
    for (QTreeWidgetItemIterator item(contents_); *item; ++item) {
      if ((*item)->data(0, CONTEXT_ROLE) == context) contents_->setCurrentItem(*item);
    }
  }

  HelpFile file_;
  std::vector<int> history_;  // the topic on show is the last
  QTreeWidget* contents_ = new QTreeWidget;
  QTextBrowser* topic_ = new QTextBrowser;
  QPushButton* back_ = new QPushButton("&Back");
};

}  // namespace

void WinHelp(QWidget* owner, Dos& dos, std::string_view helpFile, HelpCommand command, int context) {
  // HelpViewer has no meta-object of its own for findChild to look for, so the search is for a
  // QDialog of that name and the cast does the rest.
  auto* viewer =
      dynamic_cast<HelpViewer*>(owner->findChild<QDialog*>(WINDOW_NAME, Qt::FindDirectChildrenOnly));
  if (!viewer) {
    std::optional<HelpFile> file = HelpFile::Load(dos, helpFile);
    if (!file) {
      ShowMessageBox(owner, Format("The help file %s is missing or damaged.", std::string(helpFile).c_str()),
                     "Help", MessageIcon::WARNING);
      return;
    }
    viewer = new HelpViewer(owner, std::move(*file));
  }
  if (viewer->Has(context)) {
    viewer->Present(command, context);
  } else {
    ShowMessageBox(owner, Format("The help file has no topic %d.", context), "Help", MessageIcon::WARNING);
  }
}

}  // namespace kavalon
