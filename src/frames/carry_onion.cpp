// Carrying the previous frame's strokes into this one, and showing them as outlines (the onion
// skin).
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "frames/frame_names.h"
#include "frames/frame_workflow.h"
#include "strokefile/history_strokes.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

std::optional<StoredStrokes> FrameWorkflow::ReadPreviousStrokes(const std::string& previous) {
  const std::string name = previous + std::string(kStrokeFileSuffix);
  const std::optional<std::string> text = pictures_.ReadBeside(name);
  if (!text) return std::nullopt;
  try {
    return ParseStrokeFile(*text);
  } catch (const StrokeFileError& e) {
    throw StrokeFileError(e.Line(), Message("\"%1\": %2", name, e.message()));
  }
}

void FrameWorkflow::CarryClick() {
  const std::string& out = outputFilen.text;
  const std::string previous = HasFrameNumber(out) ? PrevFrameName(out) : out;
  const std::optional<StoredStrokes> stored =
      previous == out ? std::nullopt : ReadPreviousStrokes(previous);
  if (!stored) {
    dialogs_.Beep();
    return;
  }
  // The strokes where that frame showed them: its moves applied, not carried.
  PrimList carried;
  PenStateList carriedPens;
  RestoreHistory(*stored, carried, carriedPens);
  // One step for the undo keys, each carried gesture still a gesture of its own.
  bool first = true;
  for (const auto& e : ResolveMoves(carried)) {
    if (!e || e->Kind == pkMove) continue;
    if (e->StartsGesture() || first) {
      history_.EndGesture();
      history_.BeginGesture(first);
      first = false;
    }
    history_.RecordEntry(*e, *e->Pen);
  }
  history_.EndGesture();
  if (strokes.replayHistory) strokes.replayHistory();
  view_.ComposeView();
}

void FrameWorkflow::DispOnionClick(bool checked) {
  onionShown = checked;
  onionStale_ = true;  // read again: the file may have changed
  RefreshOnion();
  view_.ComposeView();
}

void FrameWorkflow::RefreshOnion() {
  const std::string& out = outputFilen.text;
  std::string previous;
  if (onionShown && HasFrameNumber(out) && PrevFrameName(out) != out) previous = PrevFrameName(out);
  if (previous == onionName_ && !onionStale_) return;
  onionName_ = previous;
  onionStale_ = false;
  std::vector<OnionShape> shapes;
  if (!previous.empty()) {
    std::optional<StoredStrokes> stored;
    try {
      stored = ReadPreviousStrokes(previous);
    } catch (const std::exception&) {
      // A file that cannot be read or used shows no outlines (none of an earlier frame's are
      // left standing); carrying it says why.
    }
    if (stored) {
      PrimList prims;
      PenStateList pens;
      RestoreHistory(*stored, prims, pens);
      shapes = OnionOutlines(prims);
    }
  }
  view_.SetOnion(std::move(shapes));
}

}  // namespace shinestroke
