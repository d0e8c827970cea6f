// Picture files written the program's one way: into a temporary file beside the target, synced,
// then renamed over it (base/durable_file.h), so a failure leaves the old file as it was.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "base/durable_file.h"
#include "formats/byte_sink.h"

namespace shinestroke {

// Bytes into the pending replacement of a file; PendingFile throws FileError, naming the file,
// when they cannot be written.
class PendingFileSink : public ByteSink {
 public:
  explicit PendingFileSink(PendingFile& file) : file_(file) {}
  void Write(std::span<const std::uint8_t> bytes) override { file_.Write(bytes.data(), bytes.size()); }

 private:
  PendingFile& file_;
};

// Writes the file at `path` with the bytes `encode` gives the sink, replacing any file there only
// when all were written. Throws PictureError naming the file on any failure (the disk's, memory
// running out, or whatever `encode` throws, its message kept), the old file untouched and no
// temporary file left.
void WritePictureFile(const std::string& path, const std::function<void(ByteSink&)>& encode);

}  // namespace shinestroke
