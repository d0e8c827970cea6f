// The arguments of a renderer command, read in turn: file names, and options given as
// "--name VALUE" or "--name=VALUE"; "--" ends the options, and "-" is a file name.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace shinestroke {

class CommandArgs {
 public:
  // `why` takes the reason a value is missing.
  CommandArgs(const std::vector<std::string>& args, std::string& why) : args_(args), why_(why) {}

  // Moves to the next argument, past a first "--"; false after the last.
  bool Next();
  const std::string& Arg() const { return args_[at_]; }
  // The argument is a file name rather than an option.
  bool IsFile() const;
  // The argument is the option `name`, its value given with "=" or to follow.
  bool Is(std::string_view name) const;
  // The value of the option `name` the argument is, the next argument unless given with "=";
  // false, saying why, when none follows.
  bool Value(std::string_view name, std::string& into);

 private:
  const std::vector<std::string>& args_;
  std::string& why_;
  std::size_t at_ = static_cast<std::size_t>(-1);
  bool options_ = true;
};

// What every renderer command does first with its parsed arguments: for bad usage, the reason
// (when there are arguments at all) and the usage on `err`, exit status 2; for --help, the usage
// on `out`, 0; nothing when the command is to run.
template <class Command>
std::optional<int> UsageOrHelp(const std::optional<Command>& command, const std::string& problem,
                               const std::vector<std::string>& args, std::string_view name,
                               std::string_view usage, std::ostream& out, std::ostream& err) {
  if (!command) {
    if (!problem.empty() && !args.empty()) err << "shinestroke " << name << ": " << problem << "\n";
    err << usage;
    return 2;
  }
  if (command->help) {
    out << usage;
    return 0;
  }
  return std::nullopt;
}

}  // namespace shinestroke
