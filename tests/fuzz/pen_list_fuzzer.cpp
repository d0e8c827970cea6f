// Pen list reading on arbitrary bytes; every list read must also write and read back unchanged
// (names as written, with blanks and "=" made "_"). Each line is read on its own, so a list of
// more than 64 pens is only read: its round trip would test nothing a shorter list does not,
// while every line, even an empty one, is written back as a whole pen of some 130 characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pens/pen_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PenEntries entries;
  ParsePenListText(text, entries);
  if (entries.size() > 64) return 0;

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
