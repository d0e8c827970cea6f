// The pen that drawing deposits: its settings as last taken, and the stamp rendered from them.
// It knows nothing of the controls that set it; the pen controls (PenPanel) sit above it.
#pragma once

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
  PenState current_;
  Layer stamp_;
  DepositStamp deposit_;
};

// The render inputs a pen state names.
StampInputs InputsOf(const PenState& state);

}  // namespace shinestroke
