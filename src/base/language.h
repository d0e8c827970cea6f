// The interface language, chosen from the command line or the user's environment. The window
// and the renderer choose it the same way.
#pragma once

#include <functional>
#include <optional>

namespace shinestroke {

enum class Language { Japanese, English };

// The interface language: `option` when --lang gave one; else English when the user's interface
// language starts with "en", Japanese otherwise (the C locale included). That language is the
// first non-empty of LANGUAGE (a colon list: its first entry), LC_ALL, LC_MESSAGES and LANG, each
// read through `environment` (nullptr when unset).
Language ChooseLanguage(std::optional<Language> option,
                        const std::function<const char*(const char*)>& environment);

}  // namespace shinestroke
