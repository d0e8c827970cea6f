// The pen that drawing deposits: its settings as last taken, and the stamp rendered from them.
// It knows nothing of the controls that set it; the pen controls (PenPanel) sit above it.
#pragma once

#include <cstdint>
#include <vector>

#include "pens/pen_stamp.h"
#include "pens/pen_state.h"
#include "raster/layer.h"

namespace shinestroke {

class Pen {
 public:
  // The start-up pen: 30 pixels wide, white core, black rim, stamp rendered, settings captured.
  Pen();

  // What the next render reads: the two colours, the curves and the core size.
  StampInputs inputs;

  // The settings as last captured; each recorded primitive keeps a copy.
  const PenState& Current() const { return current_; }
  // Takes the render inputs into Current(); the thickness is the stamp's width.
  void CapturePenState();
  // Takes every setting of `state` and renders the stamp at its thickness (a negative thickness
  // counts as 1), then captures. Throws LayerSizeError, leaving the pen as it was, when the stamp
  // cannot be allocated.
  void Apply(const PenState& state, StampRenderer render = MakePenStamp);

  const Layer& StampImage() const { return stamp_; }
  const DepositStamp& Stamp() const { return deposit_; }

  // The stamp at another thickness (a stylus pressing lightly), rendered from the same inputs
  // the first time it is asked for and kept until the pen's stamp changes. The pen's own
  // thickness gives the pen's own stamp. Throws LayerSizeError when it cannot be allocated.
  struct SizedStamp {
    Layer image;
    DepositStamp deposit;
  };
  const SizedStamp& StampOfThickness(int thickness);

  // Resizes the stamp to size x size and renders it from `from` (a negative size counts as 1).
  // When the size cannot be had, throws LayerSizeError and the previous stamp stays whole.
  void SetStampSize(int size, StampRenderer render, const StampInputs& from);
  void SetStampSize(int size, StampRenderer render = MakePenStamp) {
    SetStampSize(size, render, inputs);
  }
  // Renders the stamp again at its current size.
  void RebuildStamp(StampRenderer render = MakePenStamp);

  // The stamp's image and deposit form, moved out and back whole, for a temporary stamp.
  struct SavedStamp {
    Layer image;
    DepositStamp deposit;
  };
  SavedStamp TakeStamp() { return SavedStamp{std::move(stamp_), std::move(deposit_)}; }
  void RestoreStamp(SavedStamp&& saved) {
    stamp_ = std::move(saved.image);
    deposit_ = std::move(saved.deposit);
  }

 private:
  void ForgetSizedStamps();

  PenState current_;
  Layer stamp_;
  DepositStamp deposit_;
  // Indexed by thickness; an empty image where none has been rendered yet.
  std::vector<SizedStamp> sized_;
  std::size_t sizedBytes_ = 0;
};

// The thickness a stamp has at `pressure`: from 20 % of the pen's thickness at the lightest to
// all of it at full pressure, rounded half up, at least 1 (a pen of thickness 0 or 1 keeps it).
int PressureThickness(int thickness, std::uint16_t pressure);

// The render inputs a pen state names.
StampInputs InputsOf(const PenState& state);

}  // namespace shinestroke
