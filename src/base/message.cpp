/*
 * Renders a Message. Text translates nothing, while Translated passes the template, and each
 * Message argument in turn, through the caller's translator. FillPlaceholders then substitutes the
 * arguments.
 */
#include "base/message.h"

namespace shinestroke {

Message Message::Verbatim(std::string text) {
  Message m;
  m.source_ = std::move(text);
  return m;
}

std::string Message::Text() const {
  return Translated([](std::string_view source) { return std::string(source); });
}

std::string Message::Translated(
    const std::function<std::string(std::string_view)>& translate) const {
  // A verbatim text is returned untouched, so a file name is never looked up.
  if (!translate_) return source_;
  const std::string text = translate(source_);
  if (args_.empty()) return text;
  std::vector<std::string> args;
  args.reserve(args_.size());
  for (const Message& a : args_) args.push_back(a.Translated(translate));
  return FillPlaceholders(text, args);
}

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      // Digit 1 indexes args[0]. A placeholder beyond the arguments falls through and is copied as
      // it is, so "%3" with two arguments stays "%3".
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

Message MessageOf(const std::exception& e) {
  if (const auto* m = dynamic_cast<const MessageError*>(&e)) return m->message();
  return Message::Verbatim(e.what());
}

}  // namespace shinestroke
