// quarm-expand: expands the derives of a Rust source file without the
// compiler, printing the generated items and the diagnostics.
//
// Exit status: 0 when every derive expanded, 1 when any diagnostic (or an
// engine internal error) was printed, 2 for bad arguments or an unreadable
// file.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "base/internal_error.h"
#include "base/one_of.h"
#include "base/vec.h"
#include "compile_errors.h"
#include "derive_items.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "lib.h"
#include "model_dump.h"
#include "options.h"
#include "report.h"
#include "round_trip.h"
#include "rustfmt.h"
#include "sample.h"
#include "source_lines.h"
#include "source_map.h"
#include "syntax/parse/parse.h"
#include "token_printer.h"

namespace quarm::expand {
namespace {

struct Source {
  std::string name;
  std::string text;
};

// One expansion to perform. Both pointers are borrowed from the list of requests, which must
// outlive the job and stay unmodified.
struct Job {
  const DeriveRequest* request;
  DeriveKind kind;
  const syntax::TokenTree* derive_name;
};

// Runs jobs one after another against a single source file. It keeps references to the source, its
// lines, the file map and the options, so these must outlive it. The record of printed diagnostics
// is shared by all runs.
class Expander {
 public:
  Expander(const Source& source, const SourceLines& lines, const SourceMap& file_map,
           const Options& options)
      : source_(source), lines_(lines), file_map_(file_map), options_(options) {}

  // Expands one derive; false when it printed a diagnostic.
  bool run(const Job& job, std::string& output) {
    ByteRange call_site = file_map_.range_of(job.derive_name->span);
    // The definition gets its own numbering together with a map back to the file, so diagnostics
    // from this job are resolved through `input.map` and not through the file's map.
    IndexedTokens input = renumber(job.request->definition, file_map_, call_site);
    const char* derive_text = job.kind == DeriveKind::Serialize ? "Serialize" : "Deserialize";
    try {
      if (options_.dump_model) return dump_model(job, input, output);
      syntax::TokenStream tokens = derive(job.kind, input.tokens);
      // The engine returns input errors as ordinary tokens, so its output has to be inspected
      // before it is taken for generated items.
      if (auto diagnostics = decode_compile_errors(tokens)) {
        report(*diagnostics, input.map);
        return false;
      }
      // The right side is built in full before anything is appended, so an exception while
      // printing leaves `output` with only the earlier derives.
      output += "// #[derive(" + std::string(derive_text) + ")] on " + job.request->type_name +
                "\n" + print_readable(tokens);
      return true;
    } catch (const std::exception& error) {
      // InternalError and anything else the engine throws: a fault in the
      // engine, not in the input. Reported per derive; the others still run.
      std::cerr << source_.name << ": internal error: " << error.what() << " (in #[derive("
                << derive_text << ")] on " << job.request->type_name << ")\n";
      return false;
    }
  }

 private:
  // Builds the model step by step instead of calling the engine's `derive`, and appends its dump
  // to `output`. Parse errors and errors collected in the context are both reported and give
  // false.
  bool dump_model(const Job& job, IndexedTokens& input, std::string& output) {
    auto parsed = syntax::parse_derive_input(input.tokens);
    if (auto* error = quarm::syntax::get_if<syntax::ParseError>(&parsed)) {
      report(error->diagnostics, input.map);
      return false;
    }
    // Taken by reference because the container built below points into this definition; `parsed`
    // must stay alive until the dump is done.
    auto& definition = quarm::syntax::get<syntax::DeriveInput>(parsed);
    internals::replace_receiver(definition);
    internals::Ctxt cx;
    auto cont = internals::Container::from_ast(cx, definition,
                                               job.kind == DeriveKind::Serialize
                                                   ? internals::Derive::Serialize
                                                   : internals::Derive::Deserialize);
    auto diagnostics = cx.check();
    if (!diagnostics.empty()) {
      report(diagnostics, input.map);
      return false;
    }
    if (!cont) return true;
    output += "// model of " + job.request->type_name + "\n" + internals::dump_model(*cont) + "\n";
    return true;
  }

  // Prints each diagnostic not printed before: as the compiler does, an
  // error that both derives of a type report (an attribute error, say) is
  // shown once.
  void report(const quarm::Vec<syntax::Diagnostic>& diagnostics, const SourceMap& map) {
    for (const syntax::Diagnostic& diagnostic : diagnostics) {
      const ByteRange range = diagnostic_range(diagnostic, map);
      // The key holds file positions and not spans, because spans are numbered separately for each
      // job. A skipped duplicate still counts as a failure, since the callers return false
      // regardless.
      if (!printed_.emplace(range.begin, range.end, diagnostic.message).second) continue;
      print_diagnostic(std::cerr, source_.name, lines_, range, diagnostic.message);
    }
  }

  const Source& source_;
  const SourceLines& lines_;
  const SourceMap& file_map_;
  const Options& options_;
  std::set<std::tuple<std::size_t, std::size_t, std::string>> printed_;
};

// A type of its own, so that the contents and the error message, both strings, remain distinct
// alternatives in the result of `read_file`.
struct FileText {
  std::string text;
};

// The file's bytes, or why they cannot be read.
quarm::OneOf<FileText, std::string> read_file(const std::string& path) {
  std::error_code error;
  // The overload taking an error code does not throw; when the check itself fails, control goes on
  // to the open below, which reports the problem.
  if (std::filesystem::is_directory(path, error)) return std::string("is a directory");
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string(std::strerror(errno));
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::string("read error");
  return FileText{std::move(text)};
}

// Turns requests into jobs in file order, Serialize before Deserialize for each type. `Named`
// follows the derives the type lists; the other choices apply to every request. For a type listing
// only `Serialize`, choosing `Deserialize` gives one Deserialize job located at the name
// `Serialize`. Each request must have at least one of the two names, as the fallback dereferences
// the second when the first is absent.
quarm::Vec<Job> plan(const quarm::Vec<DeriveRequest>& requests, DeriveChoice choice) {
  quarm::Vec<Job> jobs;
  for (const DeriveRequest& request : requests) {
    // A derive not named by the type still needs a call site: the name
    // of the derive that is listed.
    const syntax::TokenTree* any_name =
        request.serialize_name ? &*request.serialize_name : &*request.deserialize_name;
    bool serialize = choice == DeriveChoice::Named ? request.serialize_name.has_value()
                                                   : choice != DeriveChoice::Deserialize;
    bool deserialize = choice == DeriveChoice::Named ? request.deserialize_name.has_value()
                                                     : choice != DeriveChoice::Serialize;
    if (serialize) {
      jobs.push_back({&request, DeriveKind::Serialize,
                      request.serialize_name ? &*request.serialize_name : any_name});
    }
    if (deserialize) {
      jobs.push_back({&request, DeriveKind::Deserialize,
                      request.deserialize_name ? &*request.deserialize_name : any_name});
    }
  }
  return jobs;
}

// Loads the source, lexes it once, and then either checks the round trip or expands every planned
// job. The return value is the exit status of the process.
int run(const Options& options) {
  Source source;
  if (options.file) {
    source.name = *options.file;
    auto text = read_file(*options.file);
    if (auto* error = quarm::get_if<std::string>(&text)) {
      std::cerr << "quarm-expand: cannot read `" << *options.file << "`: " << *error << "\n";
      return 2;
    }
    source.text = std::move(quarm::get<FileText>(text).text);
  } else {
    source.name = std::string(kSampleName);
    source.text = std::string(builtin_sample());
  }

  SourceLines lines(source.text);
  auto lexed = lex_indexed(source.text);
  if (auto* error = quarm::get_if<SourceDiagnostic>(&lexed)) {
    print_diagnostic(std::cerr, source.name, lines, error->range, error->message);
    return 1;
  }
  const IndexedTokens& file = quarm::get<IndexedTokens>(lexed);
  // This mode works on the lexed file alone and returns before any derive is looked up or
  // expanded.
  if (options.check_round_trip) {
    RoundTripReport report = check_round_trip(file.tokens);
    if (report.failure) {
      std::cerr << source.name << ": " << *report.failure << "\n";
      return 1;
    }
    std::cout << source.name << ": " << report.definitions
              << " definitions print back to identical tokens\n";
    return 0;
  }
  // Must remain a local that outlives the loop below, because the jobs hold pointers into it.
  quarm::Vec<DeriveRequest> requests = find_derive_requests(file.tokens);

  Expander expander(source, lines, file.map, options);
  std::string output;
  bool clean = true;
  for (const Job& job : plan(requests, options.derive)) {
    // A failed job only lowers the exit status; the remaining jobs still run, and whatever they
    // generate is printed.
    if (!expander.run(job, output)) clean = false;
  }
  // A model dump is not Rust source, so it is never passed to rustfmt. When formatting yields
  // nothing, the unformatted text is kept.
  if (options.format && !options.dump_model && !output.empty()) {
    if (auto formatted = format_with_rustfmt(output)) output = std::move(*formatted);
  }
  std::cout << output;
  return clean ? 0 : 1;
}

}  // namespace
}  // namespace quarm::expand

int main(int argc, char** argv) {
  using namespace quarm::expand;
  quarm::Vec<std::string> args(argv + 1, argv + argc);
  // Help is looked for before the options are parsed, so `--help` prints the usage and exits with
  // 0 even next to an argument that parsing would reject.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  auto options = parse_options(args);
  if (auto* error = quarm::get_if<UsageError>(&options)) {
    std::cerr << "quarm-expand: " << error->message << "\n" << kUsage;
    return 2;
  }
  return run(quarm::get<Options>(options));
}
