/*
 * Implements the pen list window's handlers on a PenEntries vector. Registering copies the pen's
 * current state under the PenName text, and a click hands an entry's state to
 * PenPanel::ApplyPenState. Files go through ReadPenList and WritePenList, and read problems reach
 * the user through a DialogAlert that forwards to UserDialogs. After each change to the list or
 * the selection, UpdatePenListButtons recomputes the enabled flags, and a saved or loaded file
 * name is kept through PenListMemory.
 */
#include "controls/pen_list_window.h"

#include <filesystem>
#include <new>

#include "base/paths.h"

namespace shinestroke {

namespace {

// The pen list file reports a failed read with the beep and a message box.
class DialogAlert : public PenListAlert {
 public:
  explicit DialogAlert(UserDialogs& dialogs) : dialogs_(dialogs) {}
  void Beep() override { dialogs_.Beep(); }
  void ShowMessage(const Message& message) override { dialogs_.ShowMessage(message); }

 private:
  UserDialogs& dialogs_;
};

// Opening requires an existing file and saving prompts before overwriting; both default to the spn
// extension.
FileDialog PenListDialog(FileDialog::Kind kind, std::string filter) {
  FileDialog d;
  d.kind = kind;
  d.filter = std::move(filter);
  d.defaultExt = "spn";
  d.pathMustExist = true;
  d.fileMustExist = kind == FileDialog::Kind::OpenFile;
  d.overwritePrompt = kind == FileDialog::Kind::SaveFile;
  return d;
}

}  // namespace

// The caption and "|*.spn" join at compile time into a description|pattern filter.
PenListWindow::PenListWindow(PenPanel& pens, Screen& screen, UserDialogs& dialogs,
                             PenListMemory& memory)
    : savePenDlg(PenListDialog(FileDialog::Kind::SaveFile,
                               QT_TRANSLATE_NOOP("Messages", "Shinestroke 芯") "|*.spn")),
      penOpenDlg(PenListDialog(FileDialog::Kind::OpenFile,
                               QT_TRANSLATE_NOOP("Messages", "Shinestroke 替え芯") "|*.spn")),
      pens_(pens),
      screen_(screen),
      dialogs_(dialogs),
      memory_(memory) {}

std::vector<std::string> PenListWindow::ItemNames() const {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const PLPenData& e : entries) names.push_back(e.name);
  return names;
}

void PenListWindow::UpdatePenListButtons() {
  const bool any = !entries.empty();
  deleteEnabled = any && itemIndex >= 0;
  clearEnabled = any;
  saveEnabled = any;
}

void PenListWindow::FormCreate() {
  entries.clear();
  penListPath = memory_.LastPenList();
  std::error_code error;
  // The error_code overload makes a missing or unreachable path give false instead of throwing.
  if (!penListPath.empty() && std::filesystem::is_regular_file(penListPath, error)) {
    DialogAlert alert(dialogs_);
    ReadPenList(penListPath, entries, alert);
  }
}

void PenListWindow::FormShow() {
  UpdatePenListButtons();
  // Both dialogs restart at the start-up file on every show, not at the file last saved or loaded.
  const std::string folder = FolderOf(penListPath);
  savePenDlg.fileName = penListPath;
  penOpenDlg.fileName = penListPath;
  savePenDlg.initialDir = folder;
  penOpenDlg.initialDir = folder;
}

void PenListWindow::ShowPenListClick() {
  if (!visible) {
    visible = true;
    FormShow();
  }
  screen_.ShowPenListWindow();
}

void PenListWindow::PenListBoxClick(int index) {
  // Out-of-range indices, including -1, are ignored and leave the selection as it was.
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  itemIndex = index;
  const PLPenData& entry = entries[static_cast<std::size_t>(index)];
  pens_.ApplyPenState(entry.pen);
  penName = entry.name;
  UpdatePenListButtons();
}

void PenListWindow::RegistOneClick() {
  try {
    // If push_back throws bad_alloc, the vector is left unchanged, so the list stays consistent
    // after the message.
    entries.push_back(PLPenData{penName, pens_.pen.Current()});
  } catch (const std::bad_alloc&) {
    dialogs_.Beep();
    dialogs_.ShowMessage(kRegisterFailedMessage);
    return;
  }
  UpdatePenListButtons();
}

void PenListWindow::DeleteClick() {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(entries.size())) return;
  entries.erase(entries.begin() + itemIndex);
  // After the erase the old index would name the following entry, so the selection is cleared.
  itemIndex = -1;
  UpdatePenListButtons();
}

void PenListWindow::ClearClick() {
  if (!dialogs_.Confirm(kClearQuestion, ConfirmButtons::YesNo)) return;
  itemIndex = -1;
  entries.clear();
  UpdatePenListButtons();
}

void PenListWindow::SaveClick() {
  // A cancelled dialog writes nothing and remembers nothing; the name is remembered only after
  // WritePenList returns.
  if (!dialogs_.RunFileDialog(savePenDlg)) return;
  WritePenList(savePenDlg.fileName, entries);
  memory_.RememberPenList(savePenDlg.fileName);
}

void PenListWindow::LoadAppendClick() {
  if (!dialogs_.RunFileDialog(penOpenDlg)) return;
  DialogAlert alert(dialogs_);
  // Read entries are added after the existing ones.
  ReadPenList(penOpenDlg.fileName, entries, alert);
  UpdatePenListButtons();
  memory_.RememberPenList(penOpenDlg.fileName);
}

}  // namespace shinestroke
