// Throughput of the 4-bit text code: unpacking into the line table (the reader's work when a
// document opens) and packing (the packer's), in MB of document text a second; and the
// packer's whole work on plain text, on Markdown and on Chinese, in MB of input a second. The
// plain text is the GNU GPL (FOLIO_BENCH_TEXT), the Markdown the project's README
// (FOLIO_BENCH_MARKDOWN), either replaced by the path in the environment variable of that
// name; the Chinese text is made here.
#include <benchmark/benchmark.h>

#include <cstdint>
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

std::string MarkdownPath() {
  const char* path = std::getenv("FOLIO_BENCH_MARKDOWN");
  return path != nullptr ? path : FOLIO_BENCH_MARKDOWN;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Chinese as the packer meets it at its worst: 2,000 lines of clauses of 4 to 12 characters
// drawn from the whole basic block of CJK ideographs, so that a clause seldom recurs,
// separated by full-width commas and ended by full-width full stops. Always the same text,
// from a fixed seed, so that runs on any machine compare.
const std::string& ChineseText() {
  static const std::string text = [] {
    uint32_t seed = 20240601;
    auto next = [&seed](uint32_t below) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % below;
    };
    std::string out;
    for (int line = 0; line < 2000; ++line) {
      const uint32_t clauses = 1 + next(3);
      for (uint32_t k = 0; k < clauses; ++k) {
        const uint32_t length = 4 + next(9);
        for (uint32_t i = 0; i < length; ++i) AppendUtf8(out, 0x4E00 + next(0x9FA5 - 0x4E00 + 1));
        AppendUtf8(out, k + 1 < clauses ? U'\uFF0C' : U'\u3002');
      }
      out += '\n';
    }
    return out;
  }();
  return text;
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

// A plain text file's whole way in front of the container: UTF-8 decoded, lines cut, code
// page 437 (other scripts transliterated), wrapping, packing.
void PrepareAndPack(benchmark::State& state, const std::string& bytes) {
  for (auto _ : state) {
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = PrepareText(DecodeInput(bytes, InputEncoding::Utf8), PrepareOptions(), "text", warnings);
    PackedText packed = PackLines(lines.data(), lines.size());
    benchmark::DoNotOptimize(packed.Bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["input_bytes"] = static_cast<double>(bytes.size());
}

void BM_PrepareAndPack(benchmark::State& state) {
  if (!HaveText(state)) return;
  PrepareAndPack(state, TempDir::Read(TextPath()));
}
BENCHMARK(BM_PrepareAndPack);

void BM_PrepareAndPackChinese(benchmark::State& state) { PrepareAndPack(state, ChineseText()); }
BENCHMARK(BM_PrepareAndPackChinese)->Unit(benchmark::kMillisecond);

// A Markdown file's way: rendered (code page 437, wrapped, links listed), then packed.
void BM_RenderAndPackMarkdown(benchmark::State& state) {
  const std::string bytes = TempDir::Read(MarkdownPath());
  if (bytes.empty()) {
    state.SkipWithError(("cannot read the Markdown text " + MarkdownPath()).c_str());
    return;
  }
  for (auto _ : state) {
    MarkdownDocument document;
    std::vector<std::string> warnings;
    std::string error;
    if (!RenderMarkdown(bytes, InputEncoding::Utf8, PrepareOptions(), "markdown", document, warnings, error)) {
      state.SkipWithError(("the Markdown text did not render: " + error).c_str());
      return;
    }
    PackedText packed = PackLines(document.Lines.data(), document.Lines.size());
    benchmark::DoNotOptimize(packed.Bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.counters["input_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RenderAndPackMarkdown);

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
