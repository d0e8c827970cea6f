// The one conversion between a layer and a QImage.
#pragma once

#include <QImage>

#include "raster/layer.h"
#include "raster/row_ops.h"

namespace shinestroke {

// A QImage that shares the layer's pixels (BGR byte order, same row layout); valid while the
// layer lives and keeps its size.
QImage LayerAsImage(const Layer& layer);

}  // namespace shinestroke

namespace shinestroke {

// Converts `count` pixels of a layer row into 32-bit 0xffRRGGBB pixels (QImage::Format_RGB32):
// a shuffle of four pixels at a time (SSSE3, on any path but the plain one), since Qt's own
// conversion of 24-bit BGR goes pixel by pixel.
void ConvertRowToRgb32(const std::uint8_t* source, std::uint32_t* target, int count,
                       RowPath path = kBestRowPath);

}  // namespace shinestroke
