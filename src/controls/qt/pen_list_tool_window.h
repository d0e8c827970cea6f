// The pen list window: a tool window on top of the main window listing the registered pens.
// Everything it shows comes from the core; every click goes to the handlers given.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QLineEdit;
class QPushButton;

namespace shinestroke {

// A pen name's bytes as text: UTF-8 when they are valid UTF-8, else Shift-JIS (lists written on
// Japanese systems).
QString PenNameToText(const std::string& bytes);

class PenListToolWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PenListToolWindow(QWidget* parent);

  std::function<void(int row)> onSelect;
  std::function<void()> onRegister;
  std::function<void()> onDelete;
  std::function<void()> onClear;
  std::function<void()> onSave;
  std::function<void()> onLoadAppend;
  std::function<void(const std::string&)> onNameEdited;
  std::function<void()> onHide;  // closing the window only hides it

  // Mirrors the core: the names in order, the selected row (-1: none), the name field, and the
  // enabled flags of Delete, Clear and Save.
  void Show(const std::vector<std::string>& names, int selected, const std::string& penName,
            bool deleteEnabled, bool clearEnabled, bool saveEnabled);

  QListWidget* List() const { return list_; }
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* Button(const char* objectName) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QListWidget* list_;
  QLineEdit* name_;
  QPushButton* register_;
  QPushButton* delete_;
  QPushButton* loadAppend_;
  QPushButton* clear_;
  QPushButton* save_;
};

}  // namespace shinestroke
