// The window's holdout matte: "マットを使う", the fourth name "マット" and "マット表示"; the matte
// read with every frame, and what a save does when it cannot be used.
#include <optional>
#include <string>

#include "base/paths.h"
#include "frames/frame_workflow.h"
#include "frames/settings.h"

namespace shinestroke {

void FrameWorkflow::LoadMatte(ReadAhead* ahead) {
  const std::string name = MatteInForce();
  std::optional<Message> problem;
  MatteLayer matte;
  if (!name.empty()) {
    std::optional<MatteLayer> read;
    if (ahead != nullptr) read = ahead->TakeMatte(name);
    try {
      if (read) {
        matte = std::move(*read);
      } else if (!pictures_.Exists(name)) {
        problem = Message(QT_TRANSLATE_NOOP("Messages", "マット \"%1\" がありません"), name);
      } else {
        pictures_.LoadMatte(name, matte);
      }
    } catch (const std::exception& e) {
      problem = Message(QT_TRANSLATE_NOOP("Messages", "マット \"%1\" を読めません: %2"), name,
                        MessageOf(e));
    }
    const Layer& source = layers_.source;
    if (!problem && (matte.Width() != source.Width() || matte.Height() != source.Height())) {
      problem =
          Message(QT_TRANSLATE_NOOP(
                      "Messages", "マット \"%1\" の大きさ %2 x %3 が入力画像の %4 x %5 と違います"),
                  name, matte.Width(), matte.Height(), source.Width(), source.Height());
    }
  }
  // A matte that cannot be used leaves the glow unmatted in the view; the saves refuse.
  layers_.matte = problem ? MatteLayer() : std::move(matte);
  const bool said = problem && matteProblem && problem->Text() == matteProblem->Text();
  matteProblem = problem;
  if (problem && !said) dialogs_.ShowMessage(*problem);
}

void FrameWorkflow::CheckMatteForSave() {
  if (!matteProblem) return;
  // Mended since (the file put right), or still as it was: the save goes on or fails with it.
  LoadMatte();
  if (matteProblem) throw MessageError(*matteProblem);
  view_.ComposeView();
}

void FrameWorkflow::UseMatteClick(bool checked) {
  if (checked == useMatte) return;
  useMatte = checked;
  settings_.Write(kUseMatteKey, checked ? "1" : "0");
  LoadMatte();
  // The matte's row shows under the names: the frame moves down, the window grows.
  view_.rowAboveHeight = checked ? kMatteRowHeight : 0;
  view_.FitToPicture(layers_.source.Width(), layers_.source.Height());
  view_.ComposeView();
}

void FrameWorkflow::ShowMatteClick(bool checked) {
  showMatte = checked;
  layers_.tintMatte = checked;
  view_.ComposeView();
}

void FrameWorkflow::MatteFilenChange(const std::string& text) {
  matteFilen.text = text;
  matteEdited_ = true;
}

void FrameWorkflow::MatteFilenKeyPress(char key) {
  if (key == kEnterKey) MatteFilenExit();
}

void FrameWorkflow::MatteFilenExit() {
  // Only a name typed is written: one a step gave the field is not.
  if (!matteEdited_) return;
  CheckSettingValue(matteFilen.text);
  matteEdited_ = false;
  settings_.Write(kMattePictureKey, matteFilen.text);
  LoadMatte();
  view_.ComposeView();
}

void FrameWorkflow::MatteRefClick() {
  if (!dialogs_.RunFileDialog(matteOpen)) return;
  const std::string chosen = matteOpen.fileName;
  CheckSettingValue(chosen);  // refused before anything changes
  matteFilen.text = chosen;
  matteEdited_ = false;
  settings_.Write(kMattePictureKey, chosen);
  matteOpen.initialDir = FolderOf(chosen);
  LoadMatte();
  view_.ComposeView();
}

}  // namespace shinestroke
