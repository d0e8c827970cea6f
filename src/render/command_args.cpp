/*
 * Walks a borrowed argument list with a cursor that starts one before the first entry, so the
 * first Next wraps it to index 0. The options flag drops at the first "--", and after that every
 * argument counts as a file.
 */
#include "render/command_args.h"

namespace shinestroke {

bool CommandArgs::Next() {
  ++at_;
  // Only the first "--" is swallowed here; a later one is an ordinary file name, since options_ is
  // already false.
  if (options_ && at_ < args_.size() && args_[at_] == "--") {
    options_ = false;
    ++at_;
  }
  return at_ < args_.size();
}

bool CommandArgs::IsFile() const {
  const std::string& a = Arg();
  return !options_ || a == "-" || !a.starts_with("-");
}

bool CommandArgs::Is(std::string_view name) const {
  const std::string& a = Arg();
  // Requiring "=" right after the name keeps "--easer" from matching "--ease".
  return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
}

bool CommandArgs::Value(std::string_view name, std::string& into) {
  const std::string& a = Arg();
  // Value expects Is to have matched `name` already, so the byte just past the name tells an
  // inline value apart. "--ease=in" gives "in", while a bare "--ease" takes the following argument
  // and moves the cursor onto it.
  if (a.size() > name.size() && a[name.size()] == '=') {
    into = a.substr(name.size() + 1);
    return true;
  }
  if (at_ + 1 >= args_.size()) {
    why_ = std::string(name) + " needs a value";
    return false;
  }
  into = args_[++at_];
  return true;
}

}  // namespace shinestroke
