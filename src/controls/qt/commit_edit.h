// A single-line edit, lime on black, that reports the Enter key and leaving it for another
// control of the same window. Switching to another window or opening a popup is not leaving it:
// a typed value must not be committed behind the user's back.
#pragma once

#include <QLineEdit>
#include <functional>

namespace shinestroke {

class CommitEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CommitEdit(QWidget* parent);

  std::function<void()> onEnter;  // after the Enter key, which the edit then handles as usual
  std::function<void()> onExit;   // the focus moved to another control by tab, back-tab or pointer

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace shinestroke
