#include "frames/frame_workflow.h"

#include "base/paths.h"
#include "frames/frame_names.h"
#include "frames/settings.h"
#include "frames/settings_file.h"
#include "raster/compose.h"
#include "strokefile/history_strokes.h"
#include "strokefile/pixel_checksum.h"
#include "strokefile/stroke_file.h"

namespace shinestroke {

namespace {

FileDialog PictureDialog(FileDialog::Kind kind, bool fileMustExist, bool overwritePrompt) {
  FileDialog d;
  d.kind = kind;
  d.filter = std::string(kPictureFilter);
  d.defaultExt = "bmp";
  d.pathMustExist = true;
  d.fileMustExist = fileMustExist;
  d.overwritePrompt = overwritePrompt;
  return d;
}

void SetText(NameEdit& edit, const std::string& text) { edit.text = text; }

}  // namespace

FrameWorkflow::FrameWorkflow(PictureLayers& layers, History& history, View& view,
                             PictureStore& pictures, UserDialogs& dialogs,
                             SettingsFile& settings)
    : inputOpen(PictureDialog(FileDialog::Kind::OpenPicture, true, false)),
      uraOpen(PictureDialog(FileDialog::Kind::OpenPicture, false, false)),
      outputSave(PictureDialog(FileDialog::Kind::SavePicture, false, true)),
      layers_(layers),
      history_(history),
      view_(view),
      pictures_(pictures),
      dialogs_(dialogs),
      settings_(settings) {}

bool FrameWorkflow::FileExists(const std::string& name) const {
  return !name.empty() && pictures_.Exists(name);
}

void FrameWorkflow::UpdateFrameButtons() {
  const bool a = HasFrameNumber(inputFilen.text);
  const bool b = HasFrameNumber(outputFilen.text);
  const bool c = HasFrameNumber(uraFilen.text);
  buttons.prev = buttons.next = a || b || c;
  buttons.prevIO = buttons.nextIO = a || b;
  buttons.prevU = buttons.nextU = c;
  if (!outputFilen.text.empty()) buttons.nextIO = true;
}

void FrameWorkflow::LoadSourceImage(const std::string& name) {
  if (!FileExists(name)) return;
  pictures_.Load(name, layers_.source);
  const int w = layers_.source.Width();
  const int h = layers_.source.Height();
  view_.FitToPicture(w, h);
  layers_.view.Resize(w, h);
  layers_.ref.Resize(w, h);
  layers_.effect.Resize(w, h);
  FillLayer(layers_.effect, ColorToTriple(0));
  history_.ClearHistory();
  loadedInput_ = name;
  checksumValid_ = false;
  RestoreStrokes();
}

std::uint64_t FrameWorkflow::SourceChecksum() {
  if (!checksumValid_) {
    sourceChecksum_ = PixelChecksum(layers_.source);
    checksumValid_ = true;
  }
  return sourceChecksum_;
}

JournalFrame FrameWorkflow::CurrentFrame() {
  return {layers_.source.Width(), layers_.source.Height(), SourceChecksum(), loadedInput_};
}

void FrameWorkflow::RestoreStrokes() {
  if (outputFilen.text.empty()) return;
  const std::string path = outputFilen.text + std::string(kStrokeFileSuffix);
  StoredStrokes stored;
  std::optional<std::string> text;
  try {
    text = pictures_.ReadBeside(path);
    if (!text) return;
    stored = ParseStrokeFile(*text);
  } catch (const std::exception& e) {
    // The frame opens without strokes and the file stays as it is, for a newer program or a
    // closer look; saying so once for each content of the file is enough.
    const std::string seen =
        path + '\n' + std::to_string(std::hash<std::string>()(text.value_or("")));
    if (reportedStrokeFiles_.insert(seen).second) {
      dialogs_.ShowMessage("ストロークファイル \"" + path +
                           "\" を読み込めません。ストロークなしで開きます。\n" + e.what());
    }
    return;
  }
  const Layer& source = layers_.source;
  // Strokes belong to the pixels they were drawn on: an output saved over its own input
  // already holds them, and an input changed since is another picture.
  if (stored.info.width != source.Width() || stored.info.height != source.Height() ||
      stored.info.inputChecksum != PixelChecksum(source)) {
    return;
  }
  RestoreHistory(stored, history_.prims, history_.pens);
  if (replayHistory) replayHistory();
}

void FrameWorkflow::LoadRefImage(const std::string& name) {
  if (FileExists(name)) pictures_.Load(name, layers_.ref);
}

void FrameWorkflow::SaveOutput(const std::string& name) {
  if (name.empty()) return;
  const Layer& source = layers_.source;
  const PixelRect whole{0, 0, source.Width() - 1, source.Height() - 1};
  // Everything is prepared in copies and committed only once the file is written: a failed
  // write leaves the input, the drawing and the history as they were, instead of an input that
  // already holds the strokes while the drawing still holds them too (shown twice).
  Layer smoothed;
  if (smoothing) {
    smoothed = layers_.effect;
    SmoothLayer(smoothed);
  }
  const Layer& effects = smoothing ? smoothed : layers_.effect;

  std::optional<std::string> strokes;
  if (!history_.prims.empty()) {
    StoredStrokes stored;
    stored.info = {source.Width(),        source.Height(), inputFilen.text,
                   PixelChecksum(source), smoothing,       saveOnlyEffects};
    StoreHistory(history_.prims, stored);
    strokes = FormatStrokeFile(stored);
  }
  const std::string strokesPath = name + std::string(kStrokeFileSuffix);
  if (!saveOnlyEffects) {
    Layer output = source;
    AddLayer(output, effects, whole);
    pictures_.SaveWith(name, output, strokesPath, strokes);
    layers_.source = std::move(output);
    checksumValid_ = false;
  } else {
    pictures_.SaveWith(name, effects, strokesPath, strokes);
  }
  ResetEffectLayer();
}

void FrameWorkflow::ResetEffectLayer() {
  FillLayer(layers_.effect, ColorToTriple(0));
  history_.ClearHistory();
}

void FrameWorkflow::InputFilenKeyPress(char key) {
  if (key == kEnterKey) UpdateFrameButtons();
}
void FrameWorkflow::OutputFilenKeyPress(char key) {
  if (key == kEnterKey) UpdateFrameButtons();
}
void FrameWorkflow::UraFilenKeyPress(char key) {
  if (key == kEnterKey) UpdateFrameButtons();
}

void FrameWorkflow::InputFilenExit() {
  UpdateFrameButtons();
  LoadSourceImage(inputFilen.text);
  view_.ComposeView();
}

void FrameWorkflow::OutputFilenExit() { UpdateFrameButtons(); }

void FrameWorkflow::UraFilenExit() {
  UpdateFrameButtons();
  LoadRefImage(uraFilen.text);
  view_.ComposeView();
}

void FrameWorkflow::InputFilenChange(const std::string& text) { SetText(inputFilen, text); }
void FrameWorkflow::OutputFilenChange(const std::string& text) { SetText(outputFilen, text); }
void FrameWorkflow::UraFilenChange(const std::string& text) { SetText(uraFilen, text); }

void FrameWorkflow::InputRefClick() {
  if (!dialogs_.RunFileDialog(inputOpen)) return;
  const std::string chosen = inputOpen.fileName;
  OpenInputPicture(chosen);
}

void FrameWorkflow::OpenInputPicture(const std::string& chosen) {
  CheckSettingValue(chosen);  // refused before anything changes
  inputOpen.fileName = chosen;
  SetText(inputFilen, chosen);
  SetText(outputFilen, chosen);
  SetText(uraFilen, chosen);
  LoadRefImage(chosen);
  LoadSourceImage(chosen);
  UpdateFrameButtons();
  view_.ComposeView();
  settings_.Write(kInputPictureKey, chosen);
  settings_.Write(kOutputPictureKey, chosen);
  settings_.Write(kRefPictureKey, chosen);
  const std::string folder = FolderOf(chosen);
  inputOpen.initialDir = folder;
  outputSave.initialDir = folder;
  uraOpen.initialDir = folder;
}

void FrameWorkflow::OutPutRefClick() {
  if (!dialogs_.RunFileDialog(outputSave)) return;
  const std::string chosen = outputSave.fileName;
  CheckSettingValue(chosen);  // refused before anything changes
  SetText(outputFilen, chosen);
  UpdateFrameButtons();
  settings_.Write(kOutputPictureKey, chosen);
  outputSave.initialDir = FolderOf(chosen);
}

void FrameWorkflow::UraRefClick() {
  if (!dialogs_.RunFileDialog(uraOpen)) return;
  const std::string chosen = uraOpen.fileName;
  CheckSettingValue(chosen);  // refused before anything changes
  SetText(uraFilen, chosen);
  LoadRefImage(chosen);
  UpdateFrameButtons();
  view_.ComposeView();
  settings_.Write(kRefPictureKey, chosen);
  uraOpen.initialDir = FolderOf(chosen);
}

void FrameWorkflow::Step(bool forward, Names names) {
  const bool inputOutput = names != Names::Reference;
  const bool reference = names != Names::InputOutput;
  if (inputOutput && saveAnd) SaveOutput(outputFilen.text);
  // Renamed one by one: a name whose number cannot be read stops the step, and the names
  // already stepped keep their new text.
  auto step = [&](NameEdit& edit) {
    if (!HasFrameNumber(edit.text)) return;
    SetText(edit, forward ? NextFrameName(edit.text) : PrevFrameName(edit.text));
  };
  if (inputOutput) {
    step(inputFilen);
    step(outputFilen);
  }
  if (reference) step(uraFilen);
  if (inputOutput) LoadSourceImage(inputFilen.text);
  if (reference) LoadRefImage(uraFilen.text);
  view_.ComposeView();
}

std::optional<StoredStrokes> FrameWorkflow::ReadPreviousStrokes(const std::string& previous) {
  const std::string name = previous + std::string(kStrokeFileSuffix);
  const std::optional<std::string> text = pictures_.ReadBeside(name);
  if (!text) return std::nullopt;
  try {
    return ParseStrokeFile(*text);
  } catch (const StrokeFileError& e) {
    throw StrokeFileError(e.Line(), "\"" + name + "\": " + e.what());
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
  for (const auto& e : ResolveMoves(carried)) {
    if (!e || e->Kind == pkMove) continue;
    history_.RecordEntry(*e, *e->Pen);
  }
  if (replayHistory) replayHistory();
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
    } catch (const StrokeFileError&) {
      // An unreadable file shows no outlines; carrying it says why.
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

void FrameWorkflow::PrevClick() { Step(false, Names::All); }
void FrameWorkflow::NextClick() { Step(true, Names::All); }
void FrameWorkflow::PrevIOClick() { Step(false, Names::InputOutput); }
void FrameWorkflow::NextIOClick() { Step(true, Names::InputOutput); }
void FrameWorkflow::PrevUClick() { Step(false, Names::Reference); }
void FrameWorkflow::NextUClick() { Step(true, Names::Reference); }

void FrameWorkflow::FormShow() {
  const std::string in = settings_.Read(kInputPictureKey);
  const std::string out = settings_.Read(kOutputPictureKey);
  const std::string ref = settings_.Read(kRefPictureKey);
  inputOpen.fileName = in;
  outputSave.fileName = out;
  uraOpen.fileName = ref;
  inputOpen.initialDir = FolderOf(in);
  outputSave.initialDir = FolderOf(out);
  uraOpen.initialDir = FolderOf(ref);
  // The output name first: it says where the input's strokes are kept.
  SetText(outputFilen, out);
  if (FileExists(in)) {
    SetText(inputFilen, in);
    LoadSourceImage(in);
  }
  if (FileExists(ref)) {
    SetText(uraFilen, ref);
    LoadRefImage(ref);
  }
  UpdateFrameButtons();
  view_.ComposeView();
}

}  // namespace shinestroke
