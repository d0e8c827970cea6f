// A screen and dialogs that do nothing, for benchmarks that run the program's real handlers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace shinestroke::bench {

class NullScreen : public Screen {
 public:
  void ResizeView(const ViewGeometry&) override {}
  void PaintView(const Layer&, CopyRect, CopyRect, Stretch) override {}
  void DrawRubberLine(Point, Point) override {}
  void DrawRubberEllipse(Point, Point) override {}
  void PaintPenSwatch(const Layer&) override {}
  void PaintUndoPreview(const std::vector<PreviewShape>&) override {}
  void ShowOnion(const std::vector<OnionShape>&) override {}
  void ShowPenListWindow() override {}
};

// Answers yes, picks nothing, and keeps the last error and message for the case to check.
class NullDialogs : public UserDialogs {
 public:
  bool Confirm(const Message&, ConfirmButtons) override { return true; }
  void ShowMessage(const Message& text) override { message = text.Text(); }
  void Beep() override {}
  void ShowError(const Message& text) override { error = text.Text(); }
  std::optional<ColorValue> PickColor(ColorValue) override { return std::nullopt; }
  bool RunFileDialog(FileDialog&) override { return false; }
  bool RunUndoWindow() override { return true; }
  RecoveryChoice ChooseRecovery(const Message&, const std::vector<RecoveryItem>&) override {
    return {};
  }
  std::string error;
  std::string message;
};

}  // namespace shinestroke::bench
