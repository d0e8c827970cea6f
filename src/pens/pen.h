// The pen that drawing deposits: its settings as last taken, and the stamp rendered from them.
// It knows nothing of the controls that set it; the pen controls (PenPanel) sit above it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pens/pen_stamp.h"
#include "pens/pen_state.h"
#include "pens/stamp_table.h"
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

  // The stamp's width, whether or not its image is rendered yet.
  int Thickness() const { return stamp_.width; }
  // The stamp's image and its deposit form. A stamp up to kEagerSide wide is rendered when it is
  // set; a wider one the first time it is asked for whole, since a deposit on a layer much
  // smaller than the stamp reads only a table of the offsets that land (StampTableOf). Throws
  // LayerSizeError when its memory cannot be had.
  const Layer& StampImage();
  const DepositStamp& Stamp();
  static constexpr int kEagerSide = 1024;

  // The stamp at another thickness (a stylus pressing lightly), rendered from the same inputs
  // the first time it is asked for and kept until the pen's stamp changes. The pen's own
  // thickness gives the pen's own stamp. Throws LayerSizeError when it cannot be allocated.
  struct SizedStamp {
    Layer image;
    DepositStamp deposit;
  };
  const SizedStamp& StampOfThickness(int thickness);
  // Whether the stamp at `thickness` is MakePenStamp's, which a table can stand for.
  bool TableRenders(int thickness) const;
  // The stamp at `thickness` (the pen's own at its own) as a table holding the offsets `need`,
  // kept for the next deposits of that stamp while it holds at most `maxArea` offsets. Only for
  // thicknesses TableRenders. Throws std::bad_alloc when the memory cannot be had.
  const StampTable& StampTableOf(int thickness, const OffsetBox& need, long long maxArea);

  // Resizes the stamp to size x size and renders it from `from` (a negative size counts as 1).
  // When the size cannot be had, throws LayerSizeError and the previous stamp stays whole.
  void SetStampSize(int size, StampRenderer render, const StampInputs& from);
  void SetStampSize(int size, StampRenderer render = MakePenStamp) {
    SetStampSize(size, render, inputs);
  }
  // Renders the stamp again at its current size.
  void RebuildStamp(StampRenderer render = MakePenStamp);

  // The stamp, moved out and back whole, for a temporary stamp.
  struct SavedStamp {
    int width = 0;
    StampRenderer render = MakePenStamp;
    StampInputs from;
    bool rendered = false;
    Layer image;
    DepositStamp deposit;
    StampTable table;
  };
  SavedStamp TakeStamp() { return std::exchange(stamp_, SavedStamp{}); }
  void RestoreStamp(SavedStamp&& saved) {
    stamp_ = std::move(saved);
    ForgetSizedStamps();
  }

 private:
  void ForgetSizedStamps();
  // Sets the stamp to `size` from `render` and `from`, rendered now when it is narrow enough.
  void SetStamp(int size, StampRenderer render, const StampInputs& from);
  void RenderWhole(SavedStamp& stamp);

  PenState current_;
  SavedStamp stamp_;
  // Indexed by thickness; an empty image where none has been rendered yet.
  std::vector<SizedStamp> sized_;
  std::size_t sizedBytes_ = 0;
  // Tables of pressed stamps, by thickness, for deposits far wider than the layer.
  std::vector<std::pair<int, StampTable>> sizedTables_;
  std::size_t sizedTableBytes_ = 0;
};

// The thickness a stamp has at `pressure`: from 20 % of the pen's thickness at the lightest to
// all of it at full pressure, rounded half up, at least 1 (a pen of thickness 0 or 1 keeps it).
int PressureThickness(int thickness, std::uint16_t pressure);

// The render inputs a pen state names.
StampInputs InputsOf(const PenState& state);

}  // namespace shinestroke
