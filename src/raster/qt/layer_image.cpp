#include "raster/qt/layer_image.h"

namespace shinestroke {

QImage LayerAsImage(const Layer& layer) {
  if (layer.Empty()) return QImage();
  return QImage(layer.Row(0), layer.Width(), layer.Height(), layer.Stride(), QImage::Format_BGR888);
}

}  // namespace shinestroke
