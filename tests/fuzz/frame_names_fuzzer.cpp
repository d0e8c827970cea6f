// Every frame-name function on arbitrary names: results stay consistent with the name, and the
// only failure is the invalid-integer error for bracket numbers beyond 32 bits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frames/frame_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view name(reinterpret_cast<const char*>(data), size);

  const std::string stripped = StripExtension(name);
  if (!name.starts_with(stripped) || name.size() - stripped.size() > 4) std::abort();
  const std::string frameStripped = StripFrameExtension(name);
  if (!name.starts_with(frameStripped) || name.size() - frameStripped.size() > 5) std::abort();
  const std::string extension = ExtensionOf(name);
  if (!name.ends_with(extension)) std::abort();
  // What a step puts back after the number: the extension, when the name has one to strip.
  const std::string putBack = frameStripped.size() < name.size() ? extension : std::string();
  StartsWithDigit(name);
  const bool numbered = HasFrameNumber(name);
  FrameBaseName(stripped);
  try {
    const std::int32_t number = FrameNumberOf(name);
    if (number < 0) std::abort();
    BracketFrameNumber(name);
    if (numbered) {
      const std::string next = NextFrameName(name);
      const std::string prev = PrevFrameName(name);
      // A step keeps the extension and never makes a name unnumbered.
      if (!next.ends_with(putBack) || !prev.ends_with(putBack)) std::abort();
      // (An "extension" holding a backslash or ":" is not put back, as it never was; what is left may
      // then end in something that looks like an extension itself.)
      const bool extensionKept = name.size() - frameStripped.size() == putBack.size();
      if (frameStripped.find('[') == std::string::npos && extensionKept && !HasFrameNumber(next)) {
        std::abort();
      }
      // Four digits or more keep their width both ways.
      std::size_t run = 0;
      while (run < frameStripped.size() && frameStripped[frameStripped.size() - 1 - run] >= '0' &&
             frameStripped[frameStripped.size() - 1 - run] <= '9') {
        ++run;
      }
      const std::size_t kept = frameStripped.size() + putBack.size();
      if (run >= 4 && (next.size() != kept || prev.size() != kept)) std::abort();
    }
  } catch (const InvalidIntegerError&) {
  }
  return 0;
}
