// The one conversion between a layer and a QImage.
#pragma once

#include <QImage>

#include "raster/layer.h"

namespace shinestroke {

// A QImage that shares the layer's pixels (BGR byte order, same row layout); valid while the
// layer lives and keeps its size.
QImage LayerAsImage(const Layer& layer);

}  // namespace shinestroke
