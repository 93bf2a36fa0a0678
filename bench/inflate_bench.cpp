// Throughput of the reader's DEFLATE decoder beside zlib's own inflate, in MB of text a second,
// on the largest document of a Markdown handbook compressed as the packer compresses it (zlib,
// level 9): what opening that document costs. The document is nodejs's api/fs.md
// (FOLIO_BENCH_HANDBOOK_DOC), or the file named in the environment variable of that name.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/inflate.h"
#include "tests/unit/store/zlib_reference.h"

namespace {

struct Document {
  std::vector<uint8_t> Text, Stream;
};

const Document& HandbookDocument() {
  static const Document document = [] {
    const char* path = std::getenv("FOLIO_BENCH_HANDBOOK_DOC");
    std::ifstream file(path != nullptr ? path : FOLIO_BENCH_HANDBOOK_DOC, std::ios::binary);
    Document d;
    d.Text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!d.Text.empty()) d.Stream = ZlibRawDeflate(d.Text, 9);
    return d;
  }();
  return document;
}

void BM_InflateRaw(benchmark::State& state) {
  const Document& d = HandbookDocument();
  if (d.Text.empty()) return state.SkipWithError("no handbook document (FOLIO_BENCH_HANDBOOK_DOC)");
  std::vector<uint8_t> out(d.Text.size());
  for (auto _ : state) {
    if (!InflateRaw(d.Stream.data(), d.Stream.size(), out.data(), out.size()))
      return state.SkipWithError("the stream was refused");
    benchmark::DoNotOptimize(out.data());
  }
  if (out != d.Text) return state.SkipWithError("the text came back changed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.Text.size()));
  state.counters["text_bytes"] = static_cast<double>(d.Text.size());
  state.counters["stream_bytes"] = static_cast<double>(d.Stream.size());
}
BENCHMARK(BM_InflateRaw);

void BM_ZlibInflate(benchmark::State& state) {
  const Document& d = HandbookDocument();
  if (d.Text.empty()) return state.SkipWithError("no handbook document (FOLIO_BENCH_HANDBOOK_DOC)");
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (!ZlibInflateAccepts(d.Stream.data(), d.Stream.size(), d.Text.size(), out))
      return state.SkipWithError("zlib refused the stream");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.Text.size()));
}
BENCHMARK(BM_ZlibInflate);

}  // namespace
