/*
 * Runs an encoder into a pending file and commits it only once encoding has finished, turning
 * every failure into a PictureError that names the file.
 */
#include "formats/picture_file.h"

#include <exception>
#include <new>

#include "base/text_file.h"
#include "formats/picture_error.h"

namespace shinestroke {

void WritePictureFile(const std::string& path, const std::function<void(ByteSink&)>& encode) {
  Message failure;
  try {
    PendingFile file(path);
    PendingFileSink sink(file);
    encode(sink);
    file.Commit();
    return;
  } catch (const FileError& e) {
    throw PictureError(e.message());  // it names the file already
  } catch (const PictureError&) {
    throw;
  } catch (const std::bad_alloc&) {
    failure = QT_TRANSLATE_NOOP("Messages", "メモリーが足りません");
  } catch (const std::exception& e) {
    failure = MessageOf(e);
  }
  PictureWriteFailed(path, failure);
}

}  // namespace shinestroke
