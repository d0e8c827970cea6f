// The pen as the program holds it: the pen controls' values, the two stamp colours, the captured
// settings, and the two images rendered from them (the stamp that strokes deposit and the swatch
// the pen sample shows).
#pragma once

#include <string>

#include "pens/pen_stamp.h"
#include "pens/pen_state.h"
#include "raster/layer.h"

namespace shinestroke {

// A track bar's value: a position kept within [minimum, maximum]. Setting it never notifies.
class Slider {
 public:
  constexpr Slider(int minimum, int maximum, int position)
      : min_(minimum), max_(maximum), pos_(position) {}
  int Position() const { return pos_; }
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  void SetPosition(int position) { pos_ = position < min_ ? min_ : position > max_ ? max_ : position; }

 private:
  int min_;
  int max_;
  int pos_;
};

// The values of the pen controls that pen behaviour reads.
struct PenControls {
  std::string thickness = "30";
  Slider redSlope{0, 300, 50};
  Slider greenSlope{0, 300, 50};
  Slider blueSlope{0, 300, 50};
  Slider coreSize{0, 100, 0};
  ColorValue fgColor = 0x00FFFFFF;  // the core colour strip
  ColorValue bgColor = 0x00000000;  // the outer colour strip
};

class Pen {
 public:
  static constexpr int kSwatchSide = 37;

  // The start-up pen: stamp at the thickness text's size, white core, black rim, swatch and
  // stamp rendered, settings captured.
  Pen();

  PenControls controls;
  BgrTriple stampCore = kWhite;   // colour inputs of every render
  BgrTriple stampOuter = kBlack;

  // The settings as last captured from the controls.
  const PenState& Current() const { return current_; }
  // Copies the controls into Current(); the thickness is the stamp's width, not the text.
  void CapturePenState();
  // The render inputs as the controls hold them now.
  StampInputs Inputs() const;

  const Layer& StampImage() const { return stamp_; }
  const DepositStamp& Stamp() const { return deposit_; }
  const Layer& Swatch() const { return swatch_; }

  // Resizes the stamp to size x size and renders it (a negative size counts as 1). When the size
  // cannot be had, throws LayerSizeError and the previous stamp stays whole.
  void SetStampSize(int size, StampRenderer render = MakePenStamp);
  // Renders the stamp again at its current size.
  void RebuildStamp(StampRenderer render = MakePenStamp);
  void RebuildSwatch(StampRenderer render = MakePenStamp);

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
  Layer swatch_;
};

}  // namespace shinestroke
