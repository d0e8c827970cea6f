#include "ui/ui.h"

namespace shinestroke {

std::string FolderOf(std::string_view path) {
  // "\" and ":" end a folder on the systems pictures and pen lists come from; "/" here.
  const std::size_t cut = path.find_last_of("\\:/");
  if (cut == std::string_view::npos) return {};
  return std::string(path.substr(0, cut + 1));
}

}  // namespace shinestroke
