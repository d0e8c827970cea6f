// Texts for the user, kept translatable without Qt. A text is written in the program's own
// language (Japanese) and marked with QT_TRANSLATE_NOOP so that lupdate collects it; texts with
// parts known only at run time (a file name, a number, an error from the system) are templates
// with %1..%9 placeholders, and their arguments stay apart from them until the text is shown. The
// shell then translates the template first and fills it in after, so a file name is never looked
// up and a translated sentence may put its parts in another order.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Marks a text for lupdate and leaves it as it is (the same definition as Qt's own).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace shinestroke {

// The translation context of every text the core shows.
inline constexpr const char* kMessageContext = "Messages";

class Message {
 public:
  Message() = default;
  // A fixed text, or a template whose arguments follow: strings and numbers are shown as they
  // are, a Message argument is translated in its turn.
  Message(const char* source) : source_(source), translate_(true) {}  // NOLINT: texts convert
  Message(std::string_view source) : source_(source), translate_(true) {}  // NOLINT
  template <class... Args>
    requires(sizeof...(Args) > 0)
  Message(const char* source, Args&&... args) : source_(source), translate_(true) {
    (args_.push_back(Argument(std::forward<Args>(args))), ...);
  }

  // A text that is never translated (a file name, an error the system gave).
  static Message Verbatim(std::string text);

  // The text in the program's own language.
  std::string Text() const;
  // The text with each template passed through `translate` (source text in, translated text out)
  // before its arguments are filled in.
  std::string Translated(const std::function<std::string(std::string_view)>& translate) const;

  const std::string& Source() const { return source_; }
  bool Empty() const { return source_.empty(); }

 private:
  static Message Argument(Message m) { return m; }
  static Message Argument(const std::string& s) { return Verbatim(s); }
  static Message Argument(std::string_view s) { return Verbatim(std::string(s)); }
  static Message Argument(const char* s) { return Verbatim(s); }
  template <class Number>
    requires std::is_arithmetic_v<Number>
  static Message Argument(Number n) {
    return Verbatim(std::to_string(n));
  }

  std::string source_;
  bool translate_ = false;
  std::vector<Message> args_;
};

// Replaces %1..%9 in `text` with the arguments in one pass, so an argument holding "%2" stays as
// it is; a % not followed by a digit that names an argument is kept.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& args);

// An error whose message is translatable; what() gives it in the program's own language.
class MessageError : public std::runtime_error {
 public:
  explicit MessageError(Message message)
      : std::runtime_error(message.Text()), message_(std::move(message)) {}
  const Message& message() const { return message_; }

 private:
  Message message_;
};

// The message an exception carries: its own when it has one, else its what() as it stands.
Message MessageOf(const std::exception& e);

}  // namespace shinestroke
