/*
 * Both helpers throw a PictureError whose translatable message puts the file's path and the given
 * reason into one sentence, one for reading and one for writing.
 */
#include "formats/picture_error.h"

namespace shinestroke {

void PictureReadFailed(const std::string& path, Message reason) {
  throw PictureError(
      Message(QT_TRANSLATE_NOOP("Messages", "画像ファイル \"%1\" を読み込めません: %2"), path,
              std::move(reason)));
}

void PictureWriteFailed(const std::string& path, Message reason) {
  throw PictureError(
      Message(QT_TRANSLATE_NOOP("Messages", "画像ファイル \"%1\" に書き込めません: %2"), path,
              std::move(reason)));
}

}  // namespace shinestroke
