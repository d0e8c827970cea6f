// Frames brought to the size they are shown at: the drawing area's size at zooms up to 1 (the
// picture's own above, stretched when painted), divided by the proxy factor.
#pragma once

#include "raster/layer.h"
#include "raster/matte_layer.h"

namespace shinestroke {

struct ShownSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ShownSize&, const ShownSize&) = default;
};

// The size frames of a `pictureWidth` x `pictureHeight` shot are kept at, shown in a drawing area
// of `areaWidth` x `areaHeight` (the picture at the zoom), at 1/`proxy` of it: the area when it is
// no larger than the picture, else the picture; at least 1 x 1.
ShownSize ShownSizeFor(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight,
                       int proxy);

// `source` nearest pixel into the whole of `target`, at `target`'s size: a source of another shape
// is fitted inside, keeping its proportions, and centred, with black around it. Each target pixel
// takes the source pixel under its centre, so a target of the source's size is a plain copy.
void ScaleToFit(const Layer& source, Layer& target);
// The same for a holdout matte, so that a picture's matte scales onto its picture's pixels.
void ScaleToFit(const MatteLayer& source, MatteLayer& target);

}  // namespace shinestroke
