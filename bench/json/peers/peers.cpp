// The C++ peers of the quarm_json bench: simdjson DOM parse, RapidJSON's
// full-precision DOM parse and RapidJSON's Writer, on the same documents.
// Prints one line per figure: "<document> <task> <MB/s>", the median of
// the thread CPU time per iteration.
//
// Usage: peers DIRECTORY [MILLISECONDS_PER_FIGURE]
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

double thread_seconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Median seconds per run of `task`, run for about `budget` seconds.
double median_seconds(double budget, const std::function<void()>& task) {
  task();
  std::vector<double> times;
  const double start = thread_seconds();
  while (thread_seconds() - start < budget || times.size() < 5) {
    const double before = thread_seconds();
    task();
    times.push_back(thread_seconds() - before);
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void report(const char* document, const char* task, size_t bytes, double seconds) {
  std::printf("%s %s %.1f\n", document, task, static_cast<double>(bytes) / 1e6 / seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peers DIRECTORY [MILLISECONDS]\n");
    return 2;
  }
  const std::string directory = argv[1];
  const double budget = (argc > 2 ? std::atof(argv[2]) : 1000.0) / 1000.0;
  for (const char* document : {"canada", "citm_catalog", "twitter"}) {
    const std::string text = read_file(directory + "/" + document + ".json");
    if (text.empty()) {
      std::fprintf(stderr, "cannot read %s\n", document);
      return 1;
    }

    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    report(document, "simdjson_dom_parse", text.size(), median_seconds(budget, [&] {
             simdjson::dom::element root;
             if (parser.parse(padded).get(root) != simdjson::SUCCESS) std::abort();
           }));

    report(document, "rapidjson_dom_parse", text.size(), median_seconds(budget, [&] {
             rapidjson::Document dom;
             dom.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
             if (dom.HasParseError()) std::abort();
           }));

    rapidjson::Document dom;
    dom.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    report(document, "rapidjson_writer", text.size(), median_seconds(budget, [&] {
             rapidjson::StringBuffer out;
             rapidjson::Writer<rapidjson::StringBuffer> writer(out);
             dom.Accept(writer);
             if (out.GetSize() == 0) std::abort();
           }));
  }
  return 0;
}
