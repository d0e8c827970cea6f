// Carrying the previous frame's strokes into this one, and showing them as outlines (the onion
// skin): the previous frame's, or between two keys both keys'.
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
  if (!stored->pins.empty()) {
    CarryAlongPins(previous, *stored);
    return;
  }
  // The strokes where that frame showed them: its moves applied, not carried.
  PrimList carried;
  PenStateList carriedPens;
  RestoreHistory(*stored, carried, carriedPens);
  // One step for the undo keys, each carried gesture still a gesture of its own.
  history_.RecordStep(ResolveMoves(carried));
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
  const std::string shownFor = onionShown ? out : std::string();
  if (shownFor == onionName_ && !onionStale_) return;
  onionName_ = shownFor;
  onionStale_ = false;
  // The outlines of one frame's strokes, in the colour given.
  const auto outlines = [&](const std::string& name, std::uint8_t colour,
                            std::vector<OnionShape>& shapes) {
    std::optional<StoredStrokes> stored;
    try {
      stored = ReadPreviousStrokes(name);
    } catch (const std::exception&) {
      // A file that cannot be read or used shows no outlines (none of an earlier frame's are
      // left standing); carrying it says why.
    }
    if (!stored) return;
    PrimList prims;
    PenStateList pens;
    RestoreHistory(*stored, prims, pens);
    for (OnionShape& shape : OnionOutlines(prims)) {
      shape.colour = colour;
      shapes.push_back(shape);
    }
  };
  std::vector<OnionShape> shapes;
  if (onionShown) {
    if (const std::optional<KeyNames> keys = FindKeys()) {
      // Between two keys: both, each in its own colour.
      outlines(keys->first, 0, shapes);
      outlines(keys->second, 1, shapes);
    } else if (HasFrameNumber(out) && PrevFrameName(out) != out) {
      outlines(PrevFrameName(out), 0, shapes);
    }
  }
  view_.SetOnion(std::move(shapes));
}

}  // namespace shinestroke
