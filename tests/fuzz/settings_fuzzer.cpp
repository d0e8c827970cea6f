// The settings reader and writer on arbitrary file text: reading never fails, and writing one
// key reads back as written while the other keys keep their values.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frames/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shinestroke;
  if (size == 0) return 0;
  const std::array<std::string_view, 4> keys = {kInputPictureKey, kOutputPictureKey,
                                                kRefPictureKey, kLeadsKey};
  const std::string_view written = keys[data[0] % 4];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::array<std::string, 4> before;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    before[i] = ReadSettingFromText(text, kSettingsSection, keys[i]);
    if (before[i].size() > kMaxSettingLength) std::abort();
  }
  const std::string value = "/frames/shot 012.bmp";
  const std::string after = WriteSettingToText(text, kSettingsSection, written, value);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string now = ReadSettingFromText(after, kSettingsSection, keys[i]);
    if (keys[i] == written ? now != value : now != before[i]) std::abort();
  }
  return 0;
}
