// The error every picture format reports: a picture file that could not be read or written.
#pragma once

#include <string>

#include "base/message.h"

namespace shinestroke {

// A picture that could not be read or written. The message names the file.
class PictureError : public MessageError {
 public:
  using MessageError::MessageError;
};

// Throws PictureError saying that the picture at `path` cannot be read, and why.
[[noreturn]] void PictureReadFailed(const std::string& path, Message reason);
// Throws PictureError saying that the picture at `path` cannot be written, and why.
[[noreturn]] void PictureWriteFailed(const std::string& path, Message reason);

}  // namespace shinestroke
