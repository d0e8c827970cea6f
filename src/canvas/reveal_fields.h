// "表示 始" and "表示 終": the selection's reveal as two texts in per cent with two decimals
// ("0.00" to "100.00"), and what a typed text says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/edits.h"

namespace shinestroke {

struct RevealFields {
  // Their row under the drawing area, while it shows.
  static constexpr int kRowHeight = 24;
  std::string start = "0.00";
  std::string end = "100.00";
  // The texts of a reveal, in ten-thousandths: 2500 shows as "25.00".
  void Show(const Reveal& reveal);
};

// Ten-thousandths as per cent with two decimals.
std::string RevealPercent(std::int32_t tenThousandths);
// A typed per cent: digits with at most two decimals after a full stop (or a comma), blanks
// around allowed, 0 to 100; nothing for anything else.
std::optional<std::int32_t> ParseRevealPercent(std::string_view text);

}  // namespace shinestroke
