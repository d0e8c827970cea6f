// The recovery window: the frames whose strokes a program that is gone left unsaved, newest
// first, with "復元(&R)" (the default, so Return restores), "後で(&L)" and "破棄(&D)".
#pragma once

#include <QDialog>
#include <vector>

#include "ui/ui.h"

class QTreeWidget;

namespace shinestroke {

class RecoveryDialog : public QDialog {
  Q_OBJECT
 public:
  RecoveryDialog(QWidget* parent, const QString& question, const std::vector<RecoveryItem>& items);
  // What the user chose; closing the window is Later.
  RecoveryChoice Choice() const { return choice_; }
  QTreeWidget* List() const { return list_; }

 private:
  void Choose(RecoveryAction action);

  QTreeWidget* list_;
  RecoveryChoice choice_;
};

}  // namespace shinestroke
