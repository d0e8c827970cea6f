/*
 * Turns reveal values in ten-thousandths into per-cent texts and back. Show fills both fields
 * through RevealPercent, and ParseRevealPercent reads what is typed.
 */
#include "canvas/reveal_fields.h"

#include <cstdio>

namespace shinestroke {

std::string RevealPercent(std::int32_t v) {
  char text[16];
  // For 2500 this prints "25.00", and for 10000 it prints "100.00".
  std::snprintf(text, sizeof text, "%d.%02d", v / 100, v % 100);
  return text;
}

void RevealFields::Show(const Reveal& reveal) {
  start = RevealPercent(reveal.start);
  end = RevealPercent(reveal.end);
}

std::optional<std::int32_t> ParseRevealPercent(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::int64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Stopping once the whole part passes 100 rejects long runs of digits before they can grow
    // large.
    if (whole > 100) return std::nullopt;
  }
  const bool digits = i > 0;
  std::int64_t hundredths = 0;
  int decimals = 0;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (++decimals > 2) return std::nullopt;
      hundredths = hundredths * 10 + (text[i] - '0');
    }
  }
  // Rejects trailing text and a separator with no digits on either side; "5." is accepted as 500.
  if (i != text.size() || (!digits && decimals == 0)) return std::nullopt;
  // A single decimal stands for tenths: "12.5" gives 5, then 50, for a value of 1250.
  if (decimals == 1) hundredths *= 10;
  const std::int64_t value = whole * 100 + hundredths;
  // The whole-part check lets 100 through with any decimals, so the total is checked again here.
  if (value > kWholeReveal) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace shinestroke
