/*
 * Turns the argument list into an Options value in a single left-to-right pass, or stops at the
 * first argument it cannot accept and returns a UsageError with the message. Settings not
 * mentioned keep the defaults of Options, and a repeated `--derive` overrides the earlier one.
 */
#include "options.h"

namespace quarm::expand {

// The option names are repeated by hand in parse_options, so a change to one needs the other.
const char* const kUsage =
    "usage: quarm-expand [--derive serialize|deserialize|both] [--no-fmt] [--dump-model] "
    "[--check-round-trip] [FILE]\n"
    "\n"
    "Expands the Serialize and Deserialize derives of a Rust source file (the built-in\n"
    "sample without FILE) and prints the generated items.\n"
    "\n"
    "options:\n"
    "  --derive WHICH      expand WHICH (serialize, deserialize, both) for every derived type\n"
    "  --no-fmt            print the items without piping them through rustfmt\n"
    "  --dump-model        print the input model of each definition instead of code\n"
    "  --check-round-trip  expand nothing: check each definition prints back to its tokens\n"
    "  -h, --help          print this help and exit\n";

quarm::OneOf<Options, UsageError> parse_options(const quarm::Vec<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--derive") {
      if (i + 1 == args.size()) return UsageError{"`--derive` needs a value"};
      // The increment consumes the value, so the loop does not see it as an argument of its own.
      // Whatever follows is taken: `--derive --no-fmt` fails as an unknown derive.
      const std::string& value = args[++i];
      if (value == "serialize") {
        options.derive = DeriveChoice::Serialize;
      } else if (value == "deserialize") {
        options.derive = DeriveChoice::Deserialize;
      } else if (value == "both") {
        options.derive = DeriveChoice::Both;
      } else {
        return UsageError{"unknown derive `" + value + "` (serialize, deserialize or both)"};
      }
    } else if (arg == "--no-fmt") {
      options.format = false;
    } else if (arg == "--dump-model") {
      options.dump_model = true;
    } else if (arg == "--check-round-trip") {
      // A lone `-` has size 1, passes the next test and is treated as FILE.
      options.check_round_trip = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError{"unknown option `" + arg + "`"};
    } else if (options.file) {
      return UsageError{"more than one FILE given"};
    } else {
      options.file = arg;
    }
  }
  return options;
}

}  // namespace quarm::expand
