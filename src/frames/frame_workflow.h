// Working through numbered frames: the input, output and reference file names, loading them
// into the layers, saving the drawing into the output file, and stepping all three through a
// numbered sequence with a save before each step. Also the three file dialogs and the start-up
// restore of the names from the settings file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "canvas/view.h"
#include "frames/frame_strokes.h"
#include "frames/frame_walk.h"
#include "frames/picture_store.h"
#include "frames/read_ahead.h"
#include "frames/settings_file.h"
#include "history/history.h"
#include "raster/glow_layer.h"
#include "strokefile/journal.h"
#include "strokefile/stroke_file.h"
#include "ui/ui.h"

namespace shinestroke {

// A single-line edit's text. Where its caret stands is the widget's business: a change puts it
// at the end.
struct NameEdit {
  std::string text;
};

// Enabled state of the six frame-step buttons.
struct FrameButtons {
  bool prev = false;    // "&<": all three names back
  bool next = false;    // "&>": all three names forward
  bool prevIO = false;  // "<&B": input and output back
  bool nextIO = false;  // "&N>": input and output forward (also a plain save-and-reload)
  bool prevU = false;   // "<&X": reference back
  bool nextU = false;   // "&C>": reference forward
  friend bool operator==(const FrameButtons&, const FrameButtons&) = default;
};

// The picture dialogs' filter: pairs of description and pattern. Every format a picture can be
// saved in, all of them together first; last, any file, for the other formats the reader takes.
// The shell translates each description.
inline constexpr std::string_view kPictureFilter =
    QT_TRANSLATE_NOOP("Messages", "すべての画像ﾌｧｲﾙ (*.bmp;*.png;*.tif;*.tiff;*.tga;*.webp;*.jpg;*.jpeg)") "|"
    "*.bmp;*.png;*.tif;*.tiff;*.tga;*.webp;*.jpg;*.jpeg|"
    QT_TRANSLATE_NOOP("Messages", "ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp)") "|*.bmp|PNG (*.png)|*.png|TIFF (*.tif;*.tiff)|*.tif;*.tiff|"
    "TGA (*.tga)|*.tga|WebP (*.webp)|*.webp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    QT_TRANSLATE_NOOP("Messages", "すべてのﾌｧｲﾙ (*.*)") "|*";

class FrameWorkflow {
 public:
  FrameWorkflow(PictureLayers& layers, History& history, PinSet& pins, View& view,
                PictureStore& pictures, UserDialogs& dialogs, SettingsFile& settings);

  // InputFilen, OutputFilen, UraFilen. An empty text means no file.
  NameEdit inputFilen;
  NameEdit outputFilen;
  NameEdit uraFilen;
  // The option check boxes: save before a step, smooth the effects before saving, save the
  // effects alone.
  bool saveAnd = true;
  bool smoothing = true;
  bool saveOnlyEffects = false;
  // "光のみも保存": every save also writes the glow pass beside the output (NAME.glow.exr), the
  // smoothed strokes without a ceiling. A per-user setting, kept in the settings file.
  bool saveGlowPass = false;
  void GlowPassClick(bool checked);
  // "マットを使う": the fourth name, "マット", shows and the glow goes behind the matte it names,
  // in the view and in every save (frame_matte.cpp). Unticked, as without mattes. The name steps
  // with the input. "マット表示" tints the area the matte hides in the view.
  bool useMatte = false;
  // The matte's row under the three names, while it shows.
  static constexpr int kMatteRowHeight = 22;
  NameEdit matteFilen;
  FileDialog matteOpen;
  bool showMatte = false;
  // Why the matte named cannot be used for this frame (missing, unreadable, of another size):
  // said once, the view shows the glow unmatted, and every save fails with it until the matte
  // is mended or its name emptied.
  std::optional<Message> matteProblem;
  void UseMatteClick(bool checked);
  void ShowMatteClick(bool checked);
  void MatteFilenChange(const std::string& text);
  void MatteFilenKeyPress(char key);
  void MatteFilenExit();
  void MatteRefClick();
  // The matte the frame is drawn behind: its name, empty when none is used.
  std::string MatteInForce() const { return useMatte ? matteFilen.text : std::string(); }
  FrameButtons buttons;
  // Said over the drawing, without a dialog, while it holds: a step reached a frame whose input
  // is missing, so the picture just saved is still shown and drawn on. Gone once a frame with
  // an input is loaded.
  std::optional<Message> notice;
  // InputOpen, UraOpen and OutputSave.
  FileDialog inputOpen;
  FileDialog uraOpen;
  FileDialog outputSave;
  // Where the frame's strokes come from and go, and the journal.
  FrameStrokes strokes;

  // Step buttons from the three names: any numbered name enables Prev and Next, a numbered input
  // or output PrevIO and NextIO, a numbered reference PrevU and NextU; a non-empty output name
  // enables NextIO in any case.
  void UpdateFrameButtons();
  // Loads the input frame when its file exists (else nothing): fits the window, sizes the other
  // layers to it, clears the drawing and the history. Its pixels come from the original a save
  // in place kept, when the output's stroke file names one. Its strokes come back as
  // FrameStrokes::FrameLoaded decides (a journal, asked; the stroke file; nothing) and are drawn.
  // The caller composes.
  void LoadSourceImage(const std::string& name);
  // Loads the reference picture when its file exists, at its own size.
  void LoadRefImage(const std::string& name);
  // Writes the output frame: the effects (smoothed when ticked) added onto the input, or the
  // effects alone, and beside it the stroke file of the history (FrameStrokes::Save: an empty
  // history removes an old one of ours); then the drawing and history are cleared and the input
  // holds what was written. Nothing is written for an empty name. A failed write throws and
  // changes nothing. False when the save did not happen because the user, asked about files
  // another program changed meanwhile, took theirs (the frame is loaded again from them) or
  // cancelled: then a step goes no further.
  bool SaveOutput(const std::string& name);
  // What a save now would write: the effects (smoothed when ticked) added onto the input, or the
  // effects alone. A scratch layer of the workflow's, valid until the next call or save.
  const Layer& PictureToSave();
  // Told of every save done, with the output name and the picture written (valid during the
  // call only): what shows the saved frames replaces its copy.
  std::function<void(const std::string& output, const Layer& picture)> saved;
  // The effect layer black, the history cleared.
  void ResetEffectLayer();

  // The picture the drawing is made on: its size, the checksum of its pixels and the name it
  // was loaded as (empty before any input).
  JournalFrame CurrentFrame() { return strokes.CurrentFrame(); }
  // The three names as they stand.
  FrameNames Names() const { return {inputFilen.text, outputFilen.text, uraFilen.text}; }
  // The input layer was replaced from outside the workflow (the main window's creation).
  void SourceChanged() { strokes.SourceChanged(); }

  // Enter in a name edit updates the step buttons; other keys do nothing.
  void InputFilenKeyPress(char key);
  void OutputFilenKeyPress(char key);
  void UraFilenKeyPress(char key);
  // Leaving a name edit: update the buttons, and load (input, reference) and compose.
  void InputFilenExit();
  void OutputFilenExit();
  void UraFilenExit();
  // The edit's text changed (typed, or set by code): store it and put the caret at its end.
  void InputFilenChange(const std::string& text);
  void OutputFilenChange(const std::string& text);
  void UraFilenChange(const std::string& text);

  // The three "参照" buttons: choose a file by dialog and remember it in the settings file.
  void InputRefClick();
  // What InputRefClick does once a picture is chosen, for a name given some other way (the
  // command line): all three names become it, it is loaded, the settings record it.
  void OpenInputPicture(const std::string& chosen);
  void OutPutRefClick();
  void UraRefClick();

  // "前コマ引継(&K)" and Ctrl+K: the strokes of the previous frame (the stroke file of the output
  // name's previous frame) appended to the history as ordinary entries and drawn. A beep, and
  // nothing changes, when the output name has no frame number or there is no such file. When
  // that frame has pins, its pins are followed into this frame instead and the strokes of the
  // key they were tracked from (or of that frame, when it is their key) move with them: what
  // `shinestroke track` from that key gives this frame, one step for the undo keys, the pins
  // this frame's. A pin lost here, or a key that cannot be read, is said, and nothing changes.
  void CarryClick();

  // "中割(&I)": on a frame between two keys, the strokes between them at this frame appended to
  // the history as one undoable step and drawn, with the easing, motion blur and flicker a frame
  // generated from the same keys recorded (else linear, none). The keys are the nearest frames
  // before and after along the numbered output names whose stroke files were drawn by hand (not
  // generated), looked for at most kKeySearch frames either way, stopping at the first frame
  // whose input picture is missing. With no key on one side: a beep, and nothing changes; keys
  // that cannot be used are said, and nothing changes.
  static constexpr int kKeySearch = kFrameWalkLimit;
  void InbetweenClick();
  // The output names of the keys around the frame named by the input and output edits.
  struct KeyNames {
    std::string first;
    std::string second;
  };
  std::optional<KeyNames> FindKeys() const;

  // "前コマ表示(&O)": the previous frame's strokes shown as outlines over the view; between two
  // keys, both keys' strokes instead, each in its own colour.
  bool onionShown = false;
  void DispOnionClick(bool checked);
  // After every handler: the outlines follow the output name's previous frame, read again when
  // that name changes or the box is ticked.
  void RefreshOnion();

  // The six frame-step buttons.
  void PrevClick();
  void NextClick();
  void PrevIOClick();
  void NextIOClick();
  void PrevUClick();
  void NextUClick();
  // All three names stepped `frames` frames (negative: back) at once, as that many presses of
  // "&>" or "&<" would step them, with the one save a step makes first.
  void StepBy(std::int64_t frames);

  // The main window's first showing, after the gesture anchor is cleared. First the frames whose
  // strokes a program that is gone left unsaved are offered in the recovery window; a frame
  // restored there opens with its three names and its strokes. Otherwise `picture` (named on
  // the command line) opens as OpenInputPicture opens it, or, when there is none, the three
  // names come from the settings file and the pictures that exist are loaded. Then the buttons
  // are updated and the view composed.
  void FormShow(const std::string& picture = {});

 private:
  enum class Which { All, InputOutput, Reference };
  void Step(std::int64_t frames, Which names);
  // LoadSourceImage, taking the picture from `ahead` when it read the right file; `effectBlack`
  // when the effect layer is known to be black already (just saved); `chosen`, the journal
  // restored at start-up.
  void LoadSource(const std::string& name, ReadAhead* ahead, bool effectBlack,
                  const AbandonedJournal* chosen = nullptr);
  bool FileExists(const std::string& name) const;
  // The matte in force read for the frame loaded (or cleared), `ahead` giving it when it read it;
  // a new problem is said.
  void LoadMatte(ReadAhead* ahead = nullptr);
  // Before a save: a matte that could not be used is tried again; throws its problem when it
  // still cannot.
  void CheckMatteForSave();
  // The matte's name was typed since it was last taken: leaving the field takes it.
  bool matteEdited_ = false;

  // The glow pass of a save and the effect layer drawn beside it, kept while the setting is on.
  GlowLayer glow_;
  Layer glowScratch_;
  // Scratch layers of the save, kept from one save to the next: the smoothed effects and the
  // output. Fresh 4K layers would cost their page faults at every step; after a save the
  // output and the input swap places, so the input's memory is the next output's.
  Layer smoothed_;
  Layer output_;
  // The layer the next input is read ahead into; the input it replaced at the last step.
  Layer spare_;

  // After a key is saved: when frames generated from it no longer match it, asks whether to make
  // them again, and does on yes.
  void OfferRegeneration(const std::string& output);

  // The output name the outlines were made for; empty when none are shown.
  std::string onionName_;
  bool onionStale_ = false;
  // The previous frame's strokes, parsed; empty when there are none.
  std::optional<StoredStrokes> ReadPreviousStrokes(const std::string& previous);
  // The carry when the previous frame `previous` (stroke file `stored`) has pins.
  void CarryAlongPins(const std::string& previous, const StoredStrokes& stored);

  PictureLayers& layers_;
  History& history_;
  PinSet& pins_;
  View& view_;
  PictureStore& pictures_;
  UserDialogs& dialogs_;
  SettingsFile& settings_;
};

}  // namespace shinestroke
