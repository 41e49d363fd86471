/*
 * Runs rustfmt as a child process over a temporary file and collects its output through a pipe. A
 * result is set only if the command exits with status 0; otherwise the caller gets nothing.
 */
#include "rustfmt.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace quarm::expand {
namespace {

bool on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view dirs = path;
  while (!dirs.empty()) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // An empty PATH entry means the current directory.
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

quarm::Optional<std::string> format_with_rustfmt(const std::string& text) {
  if (!on_path("rustfmt")) return quarm::kNone;
  // rustfmt reads the text from a temporary file on its standard input and
  // writes the result to standard output.
  char name[] = "/tmp/quarm-expand-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return quarm::kNone;
  // Only the unique name that mkstemp wrote into `name` is needed; the stream below reopens the
  // file.
  close(fd);
  quarm::Optional<std::string> result;
  {
    // The block ends the stream's life, which flushes the text to disk before rustfmt reads it.
    std::ofstream file(name, std::ios::binary);
    file << text;
  }
  std::string command = std::string("rustfmt --edition 2021 < '") + name + "' 2>/dev/null";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string formatted;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      formatted.append(buffer.data(), n);
    // Read to the end first, then close: pclose waits for the child and yields its status.
    int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      result = std::move(formatted);
  }
  std::remove(name);
  return result;
}

}  // namespace quarm::expand
