#include "frames/frame_workflow.h"

#include "base/paths.h"
#include "frames/frame_names.h"
#include "frames/settings.h"
#include "frames/settings_file.h"
#include "raster/compose.h"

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
  if (!saveOnlyEffects) {
    Layer output = source;
    AddLayer(output, effects, whole);
    pictures_.Save(name, output);
    layers_.source = std::move(output);
  } else {
    pictures_.Save(name, effects);
  }
  ResetEffectLayer();
}

void FrameWorkflow::ResetEffectLayer() {
  FillLayer(layers_.effect, ColorToTriple(0));
  history_.ClearHistory();
}

void FrameWorkflow::InputFilenKeyPress(char key) {
  if (key == kEnterKey) ReportErrors(dialogs_, [&] { UpdateFrameButtons(); });
}
void FrameWorkflow::OutputFilenKeyPress(char key) {
  if (key == kEnterKey) ReportErrors(dialogs_, [&] { UpdateFrameButtons(); });
}
void FrameWorkflow::UraFilenKeyPress(char key) {
  if (key == kEnterKey) ReportErrors(dialogs_, [&] { UpdateFrameButtons(); });
}

void FrameWorkflow::InputFilenExit() {
  ReportErrors(dialogs_, [&] {
    UpdateFrameButtons();
    LoadSourceImage(inputFilen.text);
    view_.ComposeView();
  });
}

void FrameWorkflow::OutputFilenExit() {
  ReportErrors(dialogs_, [&] { UpdateFrameButtons(); });
}

void FrameWorkflow::UraFilenExit() {
  ReportErrors(dialogs_, [&] {
    UpdateFrameButtons();
    LoadRefImage(uraFilen.text);
    view_.ComposeView();
  });
}

void FrameWorkflow::InputFilenChange(const std::string& text) { SetText(inputFilen, text); }
void FrameWorkflow::OutputFilenChange(const std::string& text) { SetText(outputFilen, text); }
void FrameWorkflow::UraFilenChange(const std::string& text) { SetText(uraFilen, text); }

void FrameWorkflow::InputRefClick() {
  ReportErrors(dialogs_, [&] {
    if (!dialogs_.RunFileDialog(inputOpen)) return;
    const std::string chosen = inputOpen.fileName;
    OpenInputPicture(chosen);
  });
}

void FrameWorkflow::OpenInputPicture(const std::string& chosen) {
  ReportErrors(dialogs_, [&] {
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
  });
}

void FrameWorkflow::OutPutRefClick() {
  ReportErrors(dialogs_, [&] {
    if (!dialogs_.RunFileDialog(outputSave)) return;
    const std::string chosen = outputSave.fileName;
    SetText(outputFilen, chosen);
    UpdateFrameButtons();
    settings_.Write(kOutputPictureKey, chosen);
    outputSave.initialDir = FolderOf(chosen);
  });
}

void FrameWorkflow::UraRefClick() {
  ReportErrors(dialogs_, [&] {
    if (!dialogs_.RunFileDialog(uraOpen)) return;
    const std::string chosen = uraOpen.fileName;
    SetText(uraFilen, chosen);
    LoadRefImage(chosen);
    UpdateFrameButtons();
    view_.ComposeView();
    settings_.Write(kRefPictureKey, chosen);
    uraOpen.initialDir = FolderOf(chosen);
  });
}

void FrameWorkflow::Step(bool forward, Names names) {
  ReportErrors(dialogs_, [&] {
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
  });
}

void FrameWorkflow::PrevClick() { Step(false, Names::All); }
void FrameWorkflow::NextClick() { Step(true, Names::All); }
void FrameWorkflow::PrevIOClick() { Step(false, Names::InputOutput); }
void FrameWorkflow::NextIOClick() { Step(true, Names::InputOutput); }
void FrameWorkflow::PrevUClick() { Step(false, Names::Reference); }
void FrameWorkflow::NextUClick() { Step(true, Names::Reference); }

void FrameWorkflow::FormShow() {
  ReportErrors(dialogs_, [&] {
    const std::string in = settings_.Read(kInputPictureKey);
    const std::string out = settings_.Read(kOutputPictureKey);
    const std::string ref = settings_.Read(kRefPictureKey);
    inputOpen.fileName = in;
    outputSave.fileName = out;
    uraOpen.fileName = ref;
    inputOpen.initialDir = FolderOf(in);
    outputSave.initialDir = FolderOf(out);
    uraOpen.initialDir = FolderOf(ref);
    if (FileExists(in)) {
      SetText(inputFilen, in);
      LoadSourceImage(in);
    }
    SetText(outputFilen, out);
    if (FileExists(ref)) {
      SetText(uraFilen, ref);
      LoadRefImage(ref);
    }
    UpdateFrameButtons();
    view_.ComposeView();
  });
}

}  // namespace shinestroke
