// Throughput of the 4-bit text code: unpacking into the line table (the reader's work when a
// document opens) and packing (the packer's), in MB of document text a second. The text is
// the GNU GPL (FOLIO_BENCH_TEXT, or the path in the environment variable of that name).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pack/input_decode.h"
#include "pack/markdown.h"
#include "pack/pack_text.h"
#include "pack/prepare_text.h"
#include "store/line_table.h"
#include "store/unpack.h"
#include "tests/support/temp_dir.h"

namespace {

std::string TextPath() {
  const char* path = std::getenv("FOLIO_BENCH_TEXT");
  return path != nullptr ? path : FOLIO_BENCH_TEXT;
}

// The text's lines as the packer prepares them; at most one document's worth, so that the
// reader's table holds all of them.
const std::vector<std::string>& DocumentLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> warnings;
    std::vector<std::string> all = PrepareText(DecodeInput(TempDir::Read(TextPath()), InputEncoding::Utf8), PrepareOptions(),
                                        "text", warnings);
    if (all.size() > size_t(MaxLines)) all.resize(MaxLines);
    return all;
  }();
  return lines;
}

// The document's size as the reader holds it: the characters and one line end a line.
int64_t TextBytes(const std::vector<std::string>& lines) {
  int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<int64_t>(line.size()) + 1;
  return bytes;
}

bool HaveText(benchmark::State& state) {
  if (!DocumentLines().empty()) return true;
  state.SkipWithError(("cannot read the text " + TextPath()).c_str());
  return false;
}

void BM_UnpackText(benchmark::State& state) {
  if (!HaveText(state)) return;
  const std::vector<std::string>& lines = DocumentLines();
  const PackedText packed = PackLines(lines.data(), lines.size());
  auto table = std::make_unique<LineTable>();
  uint16_t count = 0;
  for (auto _ : state) {
    UnpackText(*table, count, reinterpret_cast<const uint8_t*>(packed.Bytes.data()),
               static_cast<uint16_t>(packed.Bytes.size()), packed.ShareTable);
    benchmark::DoNotOptimize(table->Slots[0][0]);
    benchmark::ClobberMemory();
  }
  if (count != lines.size()) state.SkipWithError("the unpacked text has the wrong number of lines");
  state.SetBytesProcessed(state.iterations() * TextBytes(lines));
  state.counters["packed_bytes"] = static_cast<double>(packed.Bytes.size());
  state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_UnpackText);

// The share table chosen and the codes written.
void BM_PackLines(benchmark::State& state) {
  if (!HaveText(state)) return;
  const std::vector<std::string>& lines = DocumentLines();
  for (auto _ : state) {
    PackedText packed = PackLines(lines.data(), lines.size());
    benchmark::DoNotOptimize(packed.Bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * TextBytes(lines));
}
BENCHMARK(BM_PackLines);

// The whole text preparation in front of it: UTF-8 decoded, lines cut, code page 437, wrapping.
void BM_PrepareAndPack(benchmark::State& state) {
  if (!HaveText(state)) return;
  const std::string bytes = TempDir::Read(TextPath());
  for (auto _ : state) {
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = PrepareText(DecodeInput(bytes, InputEncoding::Utf8), PrepareOptions(), "text", warnings);
    PackedText packed = PackLines(lines.data(), lines.size());
    benchmark::DoNotOptimize(packed.Bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PrepareAndPack);

// Markdown with N links in one paragraph, each to its own address: the numbering of a
// section's links must grow with N, not with N squared.
void BM_MarkdownLinks(benchmark::State& state) {
  std::string bytes = "# Links\n\n";
  for (int64_t i = 0; i < state.range(0); ++i)
    bytes += "[w" + std::to_string(i) + "](https://example.com/" + std::to_string(i) + ") ";
  bytes += "\n";
  for (auto _ : state) {
    MarkdownDocument document;
    std::vector<std::string> warnings;
    std::string error;
    benchmark::DoNotOptimize(RenderMarkdown(bytes, InputEncoding::Utf8, PrepareOptions(), "links", document, warnings, error));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MarkdownLinks)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
