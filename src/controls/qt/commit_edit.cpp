/*
 * A line edit that calls onEnter on Return or Enter, and onExit when it loses focus by Tab,
 * Backtab, a click or a shortcut.
 */
#include "controls/qt/commit_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace shinestroke {

CommitEdit::CommitEdit(QWidget* parent) : QLineEdit(parent) {
  setStyleSheet(QStringLiteral("color: lime; background-color: black;"));
}

void CommitEdit::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // onEnter runs before the base handler processes the key.
  if (enter && onEnter) onEnter();
  QLineEdit::keyPressEvent(event);
}

void CommitEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const Qt::FocusReason r = event->reason();
  // Focus lost to a popup or another window does not commit.
  if ((r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
       r == Qt::ShortcutFocusReason) && onExit) {
    onExit();
  }
}

}  // namespace shinestroke
