#include "frames/settings.h"

#include <stdexcept>
#include <vector>

#include "base/lines.h"
#include "frames/frame_names.h"

namespace shinestroke {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) ++begin;
  while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return s.substr(begin, end - begin);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The name of a section header line, or nullopt for any other line. A UTF-8 byte order mark
// (an editor's doing) may stand before the first line's header.
std::optional<std::string_view> SectionName(std::string_view line) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (line.starts_with(kBom)) line.remove_prefix(kBom.size());
  line = TrimBlanks(line);
  if (!line.starts_with('[')) return std::nullopt;
  line.remove_prefix(1);
  return TrimBlanks(line.substr(0, line.find(']')));
}

// The key of a key=value line; nullopt for a line without "=".
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(0, eq));
}

// Where the section and the key stand in the lines (npos when absent). Only the first section of
// that name counts, and within it the first line with the key.
struct Place {
  std::size_t section = std::string::npos;
  std::size_t sectionEnd = 0;  // one past the section's last line
  std::size_t key = std::string::npos;
};

Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string_view> name = SectionName(lines[i].text);
    if (place.section == std::string::npos) {
      if (name && SameName(*name, section)) place.section = i;
      continue;
    }
    if (name) break;
    place.sectionEnd = i + 1;
    if (place.key == std::string::npos) {
      const std::optional<std::string_view> k = KeyOf(lines[i].text);
      if (k && SameName(*k, key)) place.key = i;
    }
  }
  if (place.section != std::string::npos && place.sectionEnd == 0) {
    place.sectionEnd = place.section + 1;
  }
  return place;
}

}  // namespace

std::string IniPath(const std::string& executablePath) {
  return StripExtension(executablePath) + ".INI";
}

std::string ReadSettingFromText(std::string_view text, std::string_view section,
                                std::string_view key) {
  const std::vector<Line> lines = SplitLines(text);
  const Place place = Find(lines, section, key);
  if (place.key == std::string::npos) return std::string();
  const std::string_view line = lines[place.key].text;
  std::string_view value = TrimBlanks(line.substr(line.find('=') + 1));
  // A path cannot hold a NUL; what follows one is no part of the value.
  value = value.substr(0, value.find('\0'));
  return std::string(value.substr(0, kMaxSettingLength));
}

std::string WriteSettingToText(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value) {
  std::vector<Line> lines = SplitLines(text);
  const Place place = Find(lines, section, key);

  // New lines take the line end the file already uses; a new file gets the INI format's CR LF.
  std::string_view newEnd = "\r\n";
  for (const Line& line : lines) {
    if (!line.end.empty()) {
      newEnd = line.end;
      break;
    }
  }
  std::string keyLine(key);
  keyLine += '=';
  keyLine += value;
  std::string sectionLine(1, '[');
  sectionLine += section;
  sectionLine += ']';

  if (place.key != std::string::npos) {
    lines[place.key].text = keyLine;
  } else if (place.section != std::string::npos) {
    // After the section's last non-blank line, so blank lines keep separating it from the next.
    std::size_t at = place.sectionEnd;
    while (at > place.section + 1 && TrimBlanks(lines[at - 1].text).empty()) --at;
    if (lines[at - 1].end.empty()) lines[at - 1].end = newEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{keyLine, newEnd});
  } else {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = newEnd;
    lines.push_back({sectionLine, newEnd});
    lines.push_back({keyLine, newEnd});
  }

  std::string out;
  out.reserve(text.size() + keyLine.size() + sectionLine.size() + 4);
  for (const Line& line : lines) {
    out += line.text;
    out += line.end;
  }
  return out;
}

std::string ReadSetting(const std::string& iniPath, std::string_view key) {
  std::optional<std::string> text;
  try {
    text = ReadFileIfExists(iniPath);
  } catch (const FileError&) {
    // An unreadable settings file reads as a missing one: the defaults apply, without a message.
    return std::string();
  }
  return text ? ReadSettingFromText(*text, kSettingsSection, key) : std::string();
}

void CheckSettingValue(std::string_view value) {
  if (value.find_first_of("\r\n") == std::string_view::npos) return;
  throw MessageError(Message(
      QT_TRANSLATE_NOOP("Messages", "名前に改行が含まれているため使えません: \"%1\""), value));
}

void WriteSetting(const std::string& iniPath, std::string_view key, std::string_view value) {
  CheckSettingValue(value);
  // An existing file that cannot be read throws here rather than being replaced by a file that
  // holds only this key.
  const std::optional<std::string> text = ReadFileIfExists(iniPath);
  ReplaceFile(iniPath, WriteSettingToText(text.value_or(std::string()), kSettingsSection, key,
                                          value));
}

}  // namespace shinestroke
