/*
 * Picks the interface language: an explicit option wins; otherwise the first environment variable
 * with a non-empty leading entry decides.
 */
#include "base/language.h"

#include <string_view>

namespace shinestroke {

Language ChooseLanguage(std::optional<Language> option,
                        const std::function<const char*(const char*)>& environment) {
  if (option) return *option;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view first =
        std::string_view(value).substr(0, std::string_view(value).find(':'));
    if (first.empty()) continue;
    // "en_US.UTF-8" and "en" give English; "C" and "ja_JP.UTF-8" give Japanese.
    return first.starts_with("en") ? Language::English : Language::Japanese;
  }
  return Language::Japanese;
}

}  // namespace shinestroke
