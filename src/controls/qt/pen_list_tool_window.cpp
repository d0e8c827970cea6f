/*
 * Builds the pen list tool window at fixed positions and turns widget signals into calls of the
 * optional handler members. Show mirrors the core's state into the widgets with their signals
 * blocked, so the update does not come back as user input. Pen names arrive as bytes and pass
 * through PenNameToText both when the list is filled and when it is compared with what is shown.
 * Closing only hides the window and reports that through onHide.
 */
#include "controls/qt/pen_list_tool_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>

namespace shinestroke {

// Tries decoders in turn and keeps the first that finds no error: UTF-8, then Shift_JIS, then
// Latin-1. Latin-1 maps every byte to a character, so some text is returned for any input.
QString PenNameToText(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return text;
  QStringDecoder sjis("Shift_JIS");
  // isValid is false when this Qt build has no Shift_JIS codec; decoding then falls through to
  // Latin-1.
  if (sjis.isValid()) {
    text = sjis.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!sjis.hasError()) return text;
  }
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

// The object name set here is the key that Button() later finds the button by.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

}  // namespace

PenListToolWindow::PenListToolWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("PenListForm"));
  setWindowTitle(QCoreApplication::translate("PenList", "Shinestroke/芯リスト"));
  setFixedSize(167, 293);
  const QString limeOnBlack = QStringLiteral("color: lime; background-color: black;");
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("PenListBox"));
  list_->setGeometry(4, 4, 161, 169);
  list_->setStyleSheet(limeOnBlack);
  auto* label = new QLabel(QCoreApplication::translate("PenList", "芯の名前（重複可）"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->move(36, 180);
  name_ = new QLineEdit(QStringLiteral("Default"), this);
  name_->setObjectName(QStringLiteral("PenName"));
  name_->setGeometry(4, 196, 161, 20);
  name_->setStyleSheet(limeOnBlack);
  register_ = MakeButton(this, "RegistOne",
                         QCoreApplication::translate("PenList", "現在の芯をこの名前で登録"),
                         {4, 216, 161, 21});
  delete_ =
      MakeButton(this, "Delete", QCoreApplication::translate("PenList", "削除"), {4, 244, 33, 21});
  loadAppend_ =
      MakeButton(this, "LoadAppend", QCoreApplication::translate("PenList", "追加読み込み"),
                 {40, 244, 125, 21});
  clear_ =
      MakeButton(this, "Clear", QCoreApplication::translate("PenList", "消去"), {4, 268, 33, 21});
  save_ = MakeButton(this, "Save", QCoreApplication::translate("PenList", "名前を付けて保存"),
                     {40, 268, 125, 21});
  // Tab order runs list, Clear, LoadAppend, Delete, Save, name field, Register, not the order of
  // creation.
  setTabOrder(list_, clear_);
  setTabOrder(clear_, loadAppend_);
  setTabOrder(loadAppend_, delete_);
  setTabOrder(delete_, save_);
  setTabOrder(save_, name_);
  setTabOrder(name_, register_);

  // An item is chosen by a click (also on the item already selected) or by moving the selection
  // with the keyboard. Focus arriving in the list only makes a row current without selecting it,
  // and must not pick a pen; a click's own selection change waits for the click itself.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // An emptied selection reports nothing, and a change made while a button is pressed is left to
    // itemClicked, so one click gives one onSelect.
    if (selected.isEmpty() || QApplication::mouseButtons() != Qt::NoButton) return;
    if (onSelect) onSelect(list_->row(selected.first()));
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (onSelect) onSelect(list_->row(item));
  });
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onNameEdited) onNameEdited(text.toStdString());
  });
  // The handler is a pointer to member, read at click time rather than at connect time. Handlers
  // assigned after construction therefore take effect, and an unset one is skipped.
  auto wire = [this](QPushButton* b, std::function<void()> PenListToolWindow::*handler) {
    connect(b, &QPushButton::clicked, this, [this, handler] {
      if (this->*handler) (this->*handler)();
    });
  };
  wire(register_, &PenListToolWindow::onRegister);
  wire(delete_, &PenListToolWindow::onDelete);
  wire(loadAppend_, &PenListToolWindow::onLoadAppend);
  wire(clear_, &PenListToolWindow::onClear);
  wire(save_, &PenListToolWindow::onSave);
}

// Null when no child button has that object name.
QPushButton* PenListToolWindow::Button(const char* objectName) const {
  return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void PenListToolWindow::Show(const std::vector<std::string>& names, int selected,
                         const std::string& penName, bool deleteEnabled, bool clearEnabled,
                         bool saveEnabled) {
  // Blocks the list's signals for the whole method, so rebuilding, setting the current row and
  // clearing the selection never reach onSelect.
  const QSignalBlocker quietList(list_);
  // The list is rebuilt only when the count or a decoded name differs; otherwise the existing
  // items stay.
  bool same = list_->count() == static_cast<int>(names.size());
  for (int i = 0; same && i < list_->count(); ++i) {
    same = list_->item(i)->text() == PenNameToText(names[static_cast<std::size_t>(i)]);
  }
  if (!same) {
    list_->clear();
    for (const std::string& n : names) list_->addItem(PenNameToText(n));
  }
  list_->setCurrentRow(selected);
  // With selected = -1 the current row is unset, but an earlier selection could remain, so it is
  // cleared explicitly.
  if (selected < 0) list_->clearSelection();
  // The text is set only when it differs, so a field already showing the name keeps its cursor and
  // undo state.
  if (name_->text() != PenNameToText(penName)) {
    const QSignalBlocker quietName(name_);
    name_->setText(PenNameToText(penName));
  }
  delete_->setEnabled(deleteEnabled);
  clear_->setEnabled(clearEnabled);
  save_->setEnabled(saveEnabled);
}

}  // namespace shinestroke

namespace shinestroke {

void PenListToolWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window alive with its contents; hiding it plus onHide lets the
  // owner track that it is no longer shown.
  event->ignore();
  hide();
  if (onHide) onHide();
}

}  // namespace shinestroke
