/*
 * Formats a finished frame as one JSON object on one line. Each text field passes through
 * JsonString, and pin positions are appended only when the report points at a pin list.
 */
#include "render/frame_report.h"

#include <cstdio>

#include "base/utf8.h"

namespace shinestroke {

std::string JsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Steps through whole UTF-8 sequences, n being Utf8Length's length for the sequence at the
  // front. An n of 0 is written as U+FFFD and only that one byte is dropped, so reading resumes at
  // the next byte.
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t n = Utf8Length(text);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      text.remove_prefix(1);
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out.append(text.substr(0, n));
        }
    }
    text.remove_prefix(n);
  }
  out += '"';
  return out;
}

std::string FrameReportLine(const FrameReport& r) {
  std::string line = "{\"frame\":";
  // A frame with no number is written as JSON null rather than a number.
  line += r.frame ? std::to_string(*r.frame) : std::string("null");
  line += ",\"file\":" + JsonString(r.file);
  line += ",\"status\":" + JsonString(r.status);
  line += ",\"ms\":" + std::to_string(r.ms);
  line += ",\"reason\":" + JsonString(r.reason);
  // The pins key appears only when pins is non-null, and an empty list gives "pins":[]. Positions
  // get two decimals and scores four.
  if (r.pins != nullptr) {
    line += ",\"pins\":[";
    for (std::size_t i = 0; i < r.pins->size(); ++i) {
      const StoredPin& p = (*r.pins)[i];
      if (i > 0) line += ',';
      line += "{\"n\":" + std::to_string(p.number) + ",\"x\":" + FixedText(p.x, 2) +
              ",\"y\":" + FixedText(p.y, 2) + ",\"score\":" + FixedText(p.score, 4) + "}";
    }
    line += ']';
  }
  line += "}\n";
  return line;
}

}  // namespace shinestroke
