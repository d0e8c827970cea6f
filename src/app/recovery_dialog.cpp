/*
 * Builds the window that asks what to do with strokes left unsaved: one list row per RecoveryItem,
 * in the order given, with the frame, its stroke count, when it was last drawn and a mark for
 * frames saved since. Each of the three buttons, and a double-click on a row, goes through Choose,
 * which records the action and the current row and then closes the dialog. The caller reads
 * Choice() afterwards, since exec's result alone cannot tell restore from discard.
 */
#include "app/recovery_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace shinestroke {
RecoveryDialog::RecoveryDialog(QWidget* parent, const QString& question,
                               const std::vector<RecoveryItem>& items)
    : QDialog(parent) {
  setWindowTitle(QCoreApplication::translate("RecoveryDialog", "描画の復元"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(question, this);
  label->setWordWrap(true);
  layout->addWidget(label);

  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHeaderLabels({QCoreApplication::translate("RecoveryDialog", "コマ"),
                          QCoreApplication::translate("RecoveryDialog", "ストローク数"),
                          QCoreApplication::translate("RecoveryDialog", "最後に描いた日時"),
                          QCoreApplication::translate("RecoveryDialog", "状態")});
  for (const RecoveryItem& item : items) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::fromStdString(item.frame));
    // The tooltip shows the whole frame name when the column is too narrow for it.
    row->setToolTip(0, QString::fromStdString(item.frame));
    row->setText(1, QString::number(item.strokes));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(2, QString::fromStdString(item.lastDrawn));
    // Restoring it keeps the newer save first; the user should know before choosing.
    if (item.savedSince) row->setText(3, QCoreApplication::translate("RecoveryDialog", "保存後"));
  }
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(false);
  // Selecting the first row means Choose reports a row even if the user never clicks one.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  list_->setMinimumWidth(520);
  // 40 px plus 22 per row, for at most eight rows: 3 items give 106 px, and 20 items give 216 px
  // and scroll.
  list_->setMaximumHeight(40 + 22 * std::min<int>(8, static_cast<int>(items.size())));
  layout->addWidget(list_);

  // In the order the question reads: restore, later, discard.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* restore = new QPushButton(QCoreApplication::translate("RecoveryDialog", "復元(&R)"), this);
  auto* later = new QPushButton(QCoreApplication::translate("RecoveryDialog", "後で(&L)"), this);
  auto* discard = new QPushButton(QCoreApplication::translate("RecoveryDialog", "破棄(&D)"), this);
  for (QPushButton* b : {restore, later, discard}) buttons->addWidget(b);
  restore->setDefault(true);
  restore->setAutoDefault(true);
  // Only restore is the default; with autoDefault off, focus on later or discard does not make
  // them take Return.
  later->setAutoDefault(false);
  discard->setAutoDefault(false);
  connect(restore, &QPushButton::clicked, this, [this] { Choose(RecoveryAction::Restore); });
  connect(later, &QPushButton::clicked, this, [this] { Choose(RecoveryAction::Later); });
  connect(discard, &QPushButton::clicked, this, [this] { Choose(RecoveryAction::Discard); });
  // A double-click restores the row that the click made current.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this] { Choose(RecoveryAction::Restore); });
  layout->addLayout(buttons);
  restore->setFocus();
}

void RecoveryDialog::Choose(RecoveryAction action) {
  choice_.action = action;
  // With no rows the current item is null and its index is -1, which is reported as item 0.
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  choice_.item = row < 0 ? 0 : static_cast<std::size_t>(row);
  // Later rejects, as closing the window does; restore and discard both accept.
  if (action == RecoveryAction::Later) {
    reject();
  } else {
    accept();
  }
}

}  // namespace shinestroke
