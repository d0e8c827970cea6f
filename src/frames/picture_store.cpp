#include "frames/picture_store.h"

#include "base/durable_file.h"
#include "base/text_file.h"

namespace shinestroke {

std::optional<std::string> PictureStore::ReadBeside(const std::string& path) {
  return ReadFileIfExists(path);
}

void PictureStore::SaveWith(const std::string& path, const Layer& layer,
                            const std::string& besidePath, const std::optional<std::string>& text) {
  std::optional<PendingFile> beside;
  if (text) {
    beside.emplace(besidePath);
    beside->Write(*text);
    beside->Finish();
  }
  Save(path, layer);
  if (beside) {
    beside->Commit();
  } else {
    RemoveFileDurably(besidePath);
  }
}

}  // namespace shinestroke
