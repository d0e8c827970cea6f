#include "frames/frame_workflow.h"

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/paths.h"
#include "frames/frame_glow.h"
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

FrameWorkflow::FrameWorkflow(PictureLayers& layers, History& history, PinSet& pins, View& view,
                             PictureStore& pictures, UserDialogs& dialogs, SettingsFile& settings)
    : matteOpen(PictureDialog(FileDialog::Kind::OpenPicture, true, false)),
      inputOpen(PictureDialog(FileDialog::Kind::OpenPicture, true, false)),
      uraOpen(PictureDialog(FileDialog::Kind::OpenPicture, false, false)),
      outputSave(PictureDialog(FileDialog::Kind::SavePicture, false, true)),
      strokes(layers, history, pins, pictures, dialogs),
      layers_(layers),
      history_(history),
      pins_(pins),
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

void FrameWorkflow::LoadSourceImage(const std::string& name) { LoadSource(name, nullptr, false); }

void FrameWorkflow::LoadSource(const std::string& name, ReadAhead* ahead, bool effectBlack,
                               const AbandonedJournal* chosen) {
  if (!FileExists(name)) return;
  notice.reset();
  const std::string from = strokes.PixelSource(name, outputFilen.text);
  std::optional<Layer> read;
  if (ahead != nullptr) read = ahead->Take(from);
  if (read) {
    // The picture replaced (the output just written) is the next read's scratch layer.
    spare_ = std::move(layers_.source);
    layers_.source = std::move(*read);
  } else {
    pictures_.Load(from, layers_.source);
  }
  const int w = layers_.source.Width();
  const int h = layers_.source.Height();
  view_.FitToPicture(w, h);
  layers_.view.Resize(w, h);
  layers_.ref.Resize(w, h);
  // A resize keeps the old pixels and makes the new ones white.
  effectBlack = effectBlack && layers_.effect.Width() == w && layers_.effect.Height() == h;
  layers_.effect.Resize(w, h);
  if (!effectBlack) FillLayer(layers_.effect, ColorToTriple(0));
  history_.ClearHistory();
  LoadMatte(ahead);
  strokes.FrameLoaded(name, from, outputFilen.text, chosen);
}

void FrameWorkflow::LoadRefImage(const std::string& name) {
  if (FileExists(name)) pictures_.Load(name, layers_.ref);
}

const Layer& FrameWorkflow::PictureToSave() {
  const Layer& source = layers_.source;
  const Layer& effect = layers_.effect;
  const bool sameSize = effect.Width() == source.Width() && effect.Height() == source.Height();
  // The glow behind the matte, when one is in use (LoadMatte gave it the input's size).
  const MatteLayer* matte = layers_.matte.Empty() ? nullptr : &layers_.matte;
  if (saveOnlyEffects) {
    if (!smoothing && matte == nullptr) return effect;
    if (smoothing) {
      AddSmoothed(smoothed_, nullptr, effect, matte);
    } else {
      AddMatted(smoothed_, nullptr, effect, *matte);
    }
    return smoothed_;
  }
  if (sameSize) {
    if (smoothing) {
      AddSmoothed(output_, &source, effect, matte);  // smoothed row by row, no smoothed copy
    } else if (matte != nullptr) {
      AddMatted(output_, &source, effect, *matte);
    } else {
      SumLayers(output_, source, effect);
    }
    return output_;
  }
  if (matte != nullptr) {
    throw MessageError(
        QT_TRANSLATE_NOOP("Messages", "描画の大きさが入力画像と違うため、マットを使えません"));
  }
  // Layers left at different sizes (by a failed load): the effects are clipped to the input.
  const Layer* effects = &effect;
  if (smoothing) {
    smoothed_ = effect;
    SmoothLayer(smoothed_);
    effects = &smoothed_;
  }
  output_ = source;
  AddLayer(output_, *effects, PixelRect{0, 0, source.Width() - 1, source.Height() - 1});
  return output_;
}

bool FrameWorkflow::SaveOutput(const std::string& name) {
  if (name.empty()) return true;
  CheckMatteForSave();  // a matte that cannot be used fails the save, losing nothing
  const Layer& source = layers_.source;
  // Everything is prepared in scratch layers and committed only once the file is written: a
  // failed write leaves the input, the drawing and the history as they were, instead of an
  // input that already holds the strokes while the drawing still holds them too (shown twice).
  const Layer* written = &PictureToSave();

  // A key (drawn by hand, not an in-between as it was made) may have frames generated from it.
  const bool key = !history_.prims.empty() && strokes.InbetweenInForce() == nullptr;
  // The pass is drawn while an in-between is still one (the save bakes its strokes in), and
  // written once the picture and its strokes are saved: a pass that cannot be drawn or written
  // is said, and the save stands.
  bool glowDrawn = false;
  if (saveGlowPass) {
    try {
      DrawGlowPass(
          history_.prims, source.Width(), source.Height(), smoothing, glowScratch_, glow_,
          [&](Layer& effect, DrawContext& ctx) { return strokes.DrawInbetween(effect, ctx); });
      glowDrawn = true;
    } catch (const std::exception& e) {
      dialogs_.ShowMessage(MessageOf(e));
    }
  }
  const std::string matte = layers_.matte.Empty() ? std::string() : MatteInForce();
  switch (strokes.Save(name, *written, smoothing, saveOnlyEffects, !saveOnlyEffects, matte)) {
    case FrameStrokes::Saved::kDone:
      break;
    case FrameStrokes::Saved::kReload:
      // Their files stand: the frame opens from them, and the step goes no further.
      LoadSourceImage(inputFilen.text);
      view_.ComposeView();
      return false;
    case FrameStrokes::Saved::kCancelled:
      return false;
  }
  if (glowDrawn) {
    try {
      WriteGlowPass(name, GlowPass::kExr, glow_, layers_.matte.Empty() ? nullptr : &layers_.matte);
    } catch (const std::exception& e) {
      dialogs_.ShowMessage(MessageOf(e));
    }
  }
  if (saved) saved(name, *written);
  if (!saveOnlyEffects) std::swap(layers_.source, output_);
  ResetEffectLayer();
  if (key) OfferRegeneration(name);
  return true;
}

void FrameWorkflow::GlowPassClick(bool checked) {
  saveGlowPass = checked;
  if (!checked) {
    glow_ = GlowLayer();
    glowScratch_ = Layer();
  }
  settings_.Write(kGlowPassKey, checked ? "1" : "0");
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

void FrameWorkflow::Step(std::int64_t frames, Which names) {
  if (frames == 0) return;
  const bool forward = frames > 0;
  const std::int64_t count = forward ? frames : -frames;
  // A name stepped as often as the step buttons would be pressed.
  const auto steppedBy = [&](const std::string& name) {
    std::string stepped = name;
    for (std::int64_t k = 0; k < count; ++k) {
      stepped = forward ? NextFrameName(stepped) : PrevFrameName(stepped);
    }
    return stepped;
  };
  const bool inputOutput = names != Which::Reference;
  const bool reference = names != Which::InputOutput;
  std::optional<ReadAhead> ahead;
  const bool save = inputOutput && saveAnd && !outputFilen.text.empty();
  if (save && pictures_.LoadsConcurrently()) {
    // The names the input and output will step to; a name that cannot step is left to the
    // renaming below.
    const auto stepped = [&](const std::string& name) -> std::optional<std::string> {
      try {
        return !HasFrameNumber(name) ? name : steppedBy(name);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    };
    const std::optional<std::string> next = stepped(inputFilen.text);
    const std::optional<std::string> nextOutput = stepped(outputFilen.text);
    // An input the save is about to replace is not worth reading now.
    if (next && nextOutput && !strokes.files.Same(*next, outputFilen.text) && FileExists(*next)) {
      // Where the next frame's pixels are (its kept original, for a frame lit in place): its
      // stroke file is not the one the save writes, unless the names do not step.
      const std::string from = strokes.PixelSource(*next, *nextOutput);
      if (!strokes.files.Same(from, outputFilen.text)) {
        // The next frame's matte with it.
        const std::optional<std::string> matte =
            MatteInForce().empty() ? std::optional<std::string>() : stepped(MatteInForce());
        ahead.emplace(pictures_, from, std::move(spare_), matte.value_or(std::string()));
      }
    }
  }
  if (inputOutput && saveAnd && !SaveOutput(outputFilen.text)) return;
  // Renamed one by one: a name whose number cannot be read stops the step, and the names
  // already stepped keep their new text.
  auto step = [&](NameEdit& edit) {
    if (!HasFrameNumber(edit.text)) return;
    SetText(edit, steppedBy(edit.text));
  };
  if (inputOutput) {
    step(inputFilen);
    step(outputFilen);
    step(matteFilen);  // the matte steps with the input
  }
  if (reference) step(uraFilen);
  if (inputOutput) {
    LoadSource(inputFilen.text, ahead ? &*ahead : nullptr, save);
    if (!inputFilen.text.empty() && !FileExists(inputFilen.text)) {
      // The frame before stays on the screen, its glow baked in if it was saved: the user must
      // know that what is drawn now lands on it.
      notice =
          Message(QT_TRANSLATE_NOOP(
                      "Messages",
                      "入力画像 \"%1\" がありません。前に保存した画像をそのまま表示しています。"),
                  inputFilen.text);
    }
  }
  if (reference) LoadRefImage(uraFilen.text);
  view_.ComposeView();
}

void FrameWorkflow::PrevClick() { Step(-1, Which::All); }
void FrameWorkflow::NextClick() { Step(+1, Which::All); }
void FrameWorkflow::PrevIOClick() { Step(-1, Which::InputOutput); }
void FrameWorkflow::NextIOClick() { Step(+1, Which::InputOutput); }
void FrameWorkflow::PrevUClick() { Step(-1, Which::Reference); }
void FrameWorkflow::NextUClick() { Step(+1, Which::Reference); }
void FrameWorkflow::StepBy(std::int64_t frames) { Step(frames, Which::All); }

void FrameWorkflow::FormShow(const std::string& picture) {
  const std::string in = settings_.Read(kInputPictureKey);
  const std::string out = settings_.Read(kOutputPictureKey);
  const std::string ref = settings_.Read(kRefPictureKey);
  saveGlowPass = settings_.Read(kGlowPassKey) == "1";
  useMatte = settings_.Read(kUseMatteKey) == "1";
  view_.rowAboveHeight = useMatte ? kMatteRowHeight : 0;
  matteFilen.text = settings_.Read(kMattePictureKey);
  matteOpen.fileName = matteFilen.text;
  matteOpen.initialDir = FolderOf(matteFilen.text);
  inputOpen.fileName = in;
  outputSave.fileName = out;
  uraOpen.fileName = ref;
  inputOpen.initialDir = FolderOf(in);
  outputSave.initialDir = FolderOf(out);
  uraOpen.initialDir = FolderOf(ref);

  // Strokes a program that is gone left unsaved come first: the frame restored opens as it was.
  std::optional<AbandonedJournal> chosen = strokes.ChooseAtStartup();
  if (chosen && !FileExists(chosen->contents.frame.inputName)) {
    dialogs_.ShowMessage(Message(
        QT_TRANSLATE_NOOP(
            "Messages", "入力画像 \"%1\" がないため、描画を復元できません。記録は残してあります。"),
        chosen->contents.frame.inputName));
    chosen.reset();
  }
  if (chosen) {
    const std::string& input = chosen->contents.frame.inputName;
    const JournalNames names = chosen->contents.names.value_or(JournalNames{input, input});
    SetText(inputFilen, input);
    SetText(outputFilen, names.output);
    SetText(uraFilen, names.reference);
    LoadRefImage(names.reference);
    LoadSource(input, nullptr, false, &*chosen);
  } else if (!picture.empty()) {
    OpenInputPicture(picture);
    strokes.StartupDone();
    return;
  } else {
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
  }
  UpdateFrameButtons();
  view_.ComposeView();
  strokes.StartupDone();
}

}  // namespace shinestroke
