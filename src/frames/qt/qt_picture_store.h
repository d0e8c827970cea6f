// Picture files through Qt: plain 24-bit BMPs read straight into the layer's rows, everything
// else Qt's image reader reads converted to 24 bits. Pictures are written in the format their
// extension names (BMP, PNG and TGA by our own writers, TIFF, WebP and JPEG by Qt's) through a
// temporary file that replaces the target only when complete.
#pragma once

#include "frames/picture_store.h"

namespace shinestroke {

class QtPictureStore : public PictureStore {
 public:
  // True for an existing regular file (a folder of that name is no picture).
  bool Exists(const std::string& path) const override;
  void Load(const std::string& path, Layer& layer) override;
  void Save(const std::string& path, const Layer& layer) override;
};

}  // namespace shinestroke
