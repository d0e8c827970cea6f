/*
 * Turns stored key strokes into history prims, pairs two keys' prims once into an Inbetween
 * measured against the picture diagonal, and from it gives a frame's strokes in stored form or its
 * drawn pixels. It also converts between the look an in-between's origin records and
 * InbetweenLook, reads the stroke file beside an output, and compares two stroke sets apart from
 * their flags.
 */
#include "frames/key_pair.h"

#include <algorithm>
#include <cmath>

#include "history/history.h"
#include "inbetween/easing.h"
#include "strokefile/history_strokes.h"

namespace shinestroke {
namespace {

PrimList KeyPrims(const StoredStrokes& stored, PenStateList& pens) {
  PrimList prims;
  RestoreHistory(stored, prims, pens);
  return prims;
}

PairingOptions PictureDiagonal(int width, int height) {
  PairingOptions options;
  // The floor of 1 keeps a 0 x 0 picture from giving a zero diagonal; 1920 x 1080 gives about
  // 2202.9.
  options.diagonal = std::max(1.0, std::hypot(static_cast<double>(width), height));
  return options;
}

// One step made of the frame's strokes: the first entry begins it, every stroke a gesture.
void MarkOneStep(PrimList& prims) {
  // Step-start is cleared on every entry and set, with gesture-start, on the first non-null one
  // only, so the whole frame undoes as one step.
  bool first = true;
  for (auto& e : prims) {
    if (!e) continue;
    e->Flags &= static_cast<std::uint8_t>(~PrimData::kStepStart);
    if (first) e->Flags |= PrimData::kGestureStart | PrimData::kStepStart;
    first = false;
  }
}

}  // namespace

InbetweenLook LookOf(const InbetweenOrigin& origin) {
  InbetweenLook look;
  // The modulo keeps a stored index within the table, and a name EasingNamed does not know falls
  // back to Linear.
  look.easing =
      EasingNamed(kEasingNames[origin.easing % std::size(kEasingNames)]).value_or(Easing::Linear);
  // Without blur the look keeps its default shutter and samples.
  if (origin.Blurred()) {
    look.shutter = origin.shutter;
    look.blurSamples = origin.blurSamples;
  }
  look.flickerPercent = origin.flickerPercent;
  look.flickerSeed = origin.flickerSeed;
  return look;
}

void SetLook(InbetweenOrigin& origin, const InbetweenLook& look) {
  const std::string_view name = EasingName(look.easing);
  // A name not in the table gives an index equal to the table size, which LookOf's modulo maps
  // back to 0.
  origin.easing = static_cast<std::uint8_t>(
      std::find(std::begin(kEasingNames), std::end(kEasingNames), name) - std::begin(kEasingNames));
  // Blur is recorded only with a positive shutter and more than one sample, otherwise as 0 and 1;
  // the seed is stored as 0 when there is no flicker.
  const bool blurred = look.shutter > 0 && look.blurSamples > 1;
  origin.shutter = blurred ? look.shutter : 0;
  origin.blurSamples = blurred ? look.blurSamples : 1;
  origin.flickerPercent = look.flickerPercent;
  origin.flickerSeed = look.flickerPercent != 0 ? look.flickerSeed : 0;
}

std::optional<StoredStrokes> ReadStrokesBeside(PictureStore& pictures, const std::string& output) {
  const std::string path = output + std::string(kStrokeFileSuffix);
  try {
    const std::optional<std::string> text = pictures.ReadBeside(path);
    // No file gives nullopt; any failure to read or parse becomes a KeyError prefixed with the
    // stroke file's path.
    if (!text) return std::nullopt;
    return ParseStrokeFile(*text);
  } catch (const std::exception& e) {
    throw KeyError(Message(QT_TRANSLATE_NOOP("Messages", "%1: %2"), path, MessageOf(e)));
  }
}

KeyPair::KeyPair(const StoredStrokes& first, std::int64_t firstFrame, const StoredStrokes& second,
                 std::int64_t secondFrame, int width, int height, const PairingProgress& progress)
    : firstFrame_(firstFrame), secondFrame_(secondFrame), inbetween_([&] {
        PenStateList firstPens, secondPens;
        const PrimList a = KeyPrims(first, firstPens);
        const PrimList b = KeyPrims(second, secondPens);
        PairingOptions options = PictureDiagonal(width, height);
        options.progress = progress;
        return Inbetween(a, b, options);
      }()) {}

StoredStrokes KeyPair::FrameStrokes(std::int64_t frame, const InbetweenLook& look) const {
  FrameEntries entries;
  // The frame is passed both as a double and as an integer.
  InbetweenEntries(inbetween_, static_cast<int>(firstFrame_), static_cast<int>(secondFrame_),
                   static_cast<double>(frame), frame, look, entries);
  MarkOneStep(entries.prims);
  StoredStrokes stored;
  StoreHistory(entries.prims, stored);
  return stored;
}

void KeyPair::Draw(std::int64_t frame, const InbetweenLook& look, Layer& effect, DrawContext& ctx,
                   InbetweenScratch& scratch) const {
  DrawInbetweenFrame(inbetween_, static_cast<int>(firstFrame_), static_cast<int>(secondFrame_),
                     static_cast<int>(frame), look, effect, ctx, scratch);
}

bool SameStrokes(const StoredStrokes& a, const StoredStrokes& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    StoredEntry x = a.entries[i], y = b.entries[i];
    // Two empty entries match; an empty entry against a non-empty one goes on to the full
    // comparison.
    if (x.kind == StoredEntry::kEmpty && y.kind == StoredEntry::kEmpty) continue;
    // Pens are compared by value through each file's own index, so files whose pen tables are
    // ordered differently still match; an index past the table never matches.
    if (x.pen >= a.pens.size() || y.pen >= b.pens.size() || !(a.pens[x.pen] == b.pens[y.pen])) {
      return false;
    }
    // The entries are copies, so clearing flags and pen affects only this comparison.
    x.flags = y.flags = 0;
    x.pen = y.pen = 0;
    if (!(x == y)) return false;
  }
  return true;
}

}  // namespace shinestroke
