// The pen list window's logic: named pens registered from the current pen, recalled with one
// click, deleted, cleared, saved to a pen list file and appended from another. The list box's
// items are always the entries' names in order, so an item's index is its entry's index.
#pragma once

#include <string>
#include <vector>

#include "controls/pen_controls.h"
#include "pens/pen_list.h"
#include "ui/ui.h"

namespace shinestroke {

// Where the pen list window keeps the name of its pen list file between runs.
class PenListMemory {
 public:
  virtual ~PenListMemory() = default;
  // The file last saved or loaded; empty when there is none.
  virtual std::string LastPenList() = 0;
  // Throws FileError when the name cannot be kept.
  virtual void RememberPenList(const std::string& path) = 0;
};

class PenListWindow {
 public:
  static constexpr std::string_view kCaption =
      QT_TRANSLATE_NOOP("Messages", "Shinestroke/芯リスト");
  static constexpr std::string_view kClearQuestion =
      QT_TRANSLATE_NOOP("Messages", "芯をすべて消去します。宜しいですか？");
  static constexpr std::string_view kRegisterFailedMessage =
      QT_TRANSLATE_NOOP("Messages", "なんでこんなとこでメモリーが枯渇すんねん。");

  PenListWindow(PenPanel& pens, Screen& screen, UserDialogs& dialogs, PenListMemory& memory);

  PenEntries entries;
  // The pen list file remembered when the window was created; never changed after.
  std::string penListPath;
  // The list box's selected item, -1 for none.
  int itemIndex = -1;
  // The PenName edit; the Qt edit writes typed text here.
  std::string penName = "Default";
  // Delete, Clear and Save; RegistOne, LoadAppend and the list box are always enabled.
  bool deleteEnabled = false;
  bool clearEnabled = false;
  bool saveEnabled = false;
  bool visible = false;
  // SavePenDlg and PenOpenDlg.
  FileDialog savePenDlg;
  FileDialog penOpenDlg;

  // The list box's items: the entries' names.
  std::vector<std::string> ItemNames() const;

  // Creation: the remembered pen list is loaded if it exists.
  void FormCreate();
  // Each time the window goes from hidden to visible: buttons, list, and both dialogs reset to
  // the start-up file.
  void FormShow();
  // Closing only hides the window; the entries stay.
  void FormClose() { visible = false; }
  void FormDestroy() { entries.clear(); }
  // The main window's "芯リスト(&L)" button: show (running FormShow when it was hidden) and raise.
  void ShowPenListClick();

  // An item was selected (pointer or keyboard): its pen goes to the pen controls, its name to
  // the PenName edit. Nothing for -1.
  void PenListBoxClick(int index);
  // Registers the current pen under the PenName text (empty allowed); the selection stays.
  void RegistOneClick();
  // Deletes the selected entry; the list is then without a selection.
  void DeleteClick();
  // Empties the list after a Yes to the confirmation.
  void ClearClick();
  // Writes the list to a chosen file and remembers it.
  void SaveClick();
  // Appends a chosen file's entries and remembers the file (even after a partial read).
  void LoadAppendClick();

  // Delete needs a selection, Clear and Save a non-empty list.
  void UpdatePenListButtons();

 private:
  PenPanel& pens_;
  Screen& screen_;
  UserDialogs& dialogs_;
  PenListMemory& memory_;
};

}  // namespace shinestroke
