// Pen list reading on arbitrary bytes; every list read must also write and read back unchanged
// (names as written, with blanks and "=" made "_").
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pens/pen_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PenEntries entries;
  ParsePenListText(text, entries);

  PenEntries back;
  ParsePenListText(PenListText(entries), back);
  if (back.size() != entries.size()) std::abort();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (back[i].pen != entries[i].pen || back[i].name != PenListName(entries[i].name)) {
      std::abort();
    }
  }
  return 0;
}
