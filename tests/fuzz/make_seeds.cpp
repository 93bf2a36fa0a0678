// Writes the seed corpora of the fuzz targets from the test fixtures: a few small reader
// files of each form, some damaged, and packed texts for the decoder.
//   fuzz_make_seeds CORPUS_DIR    (writes CORPUS_DIR/<target>/seed-* for each target)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pack/format2_write.h"
#include "store/data_start.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/reader_file.h"

namespace {

std::string Dir;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string path = Dir + "/" + target + "/seed-" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

void Reader(const std::string& name, const std::string& file, uint32_t dataStart, uint8_t flags = RepairSumFlag) {
  Write("fuzz_reader", name, ReaderInput(file, dataStart, flags));
}

void Unpack(const std::string& name, const uint8_t* share, const std::string& packed) {
  Write("fuzz_unpack", name, std::string(reinterpret_cast<const char*>(share), ShareTableSize) + packed);
}

// A test file whose stub carries the DataStart mark and stamp, as a built reader's program
// does, with its sum made right again.
std::string Marked(const std::string& file, uint32_t stubLength) {
  std::string marked = file.substr(0, file.size() - SumSize);
  std::string stamp(DataStartMarker, DataStartMarkerLength);
  for (int i = 0; i < 4; ++i) stamp.push_back(static_cast<char>(stubLength >> (8 * i)));
  marked.replace(64, stamp.size(), stamp);
  AppendSum(marked);
  return marked;
}

void Inspect(const std::string& name, const std::string& file, uint32_t stubLength) {
  Write("fuzz_inspect", name, Marked(file, stubLength));
}

// Packer input: the encoding (0 UTF-8, 1 code page 437, 2 Latin-1), width, tab size, file.
void Pack(const std::string& name, int encoding, int width, int tab, const std::string& file) {
  std::string input;
  input.push_back(static_cast<char>(encoding));
  input.push_back(static_cast<char>(width - 1));
  input.push_back(static_cast<char>(tab - 1));
  Write("fuzz_pack", name, input + file);
}

// Format 1 input, or format 2 (byte 0 plus 3).
void Pack2(const std::string& name, int encoding, int width, int tab, const std::string& file) {
  Pack(name, encoding + 3, width, tab, file);
}

// A format 2 file written by the packer's own writer behind a stub with the DataStart mark:
// one document gives a single one, more a catalogue.
Format2Document Doc2(const std::string& title, const std::string& text) {
  Format2Document d;
  d.Title = title;
  d.Text = text;
  for (char c : text) d.Lines += c == '\n';
  return d;
}

std::string Format2Reader(const std::vector<Format2Document>& docs, uint32_t stubLength, const std::string& title = "") {
  std::string program = TestStub(stubLength);
  std::string stamp(DataStartMarker, DataStartMarkerLength);
  for (int i = 0; i < 4; ++i) stamp.push_back(static_cast<char>(stubLength >> (8 * i)));
  program.replace(64, stamp.size(), stamp);
  std::string file, error;
  if (!WriteFormat2File(program, title, CatalogueLook(), docs, file, error)) {
    std::fprintf(stderr, "fuzz_make_seeds: %s\n", error.c_str());
    std::exit(1);
  }
  return file;
}

TestDocument Doc(std::vector<std::string> lines, const std::string& title = "Document", uint8_t print = 1) {
  TestDocument d;
  d.Title = title;
  d.Lines = std::move(lines);
  d.PrintEnabled = print;
  return d;
}

std::vector<std::string> Prose(int n) {
  const std::vector<std::string> words = {"the", "reader", "shows", "The", "document", "THE", "line"};
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    std::string line;
    for (int w = 0; w <= i % 9; ++w) line += words[(i + w) % words.size()] + " ";
    lines.push_back(line + std::to_string(i + 1));
  }
  return lines;
}

// Every byte value but the end of line, in lines of 64.
std::vector<std::string> AllBytes() {
  std::vector<std::string> lines(4);
  for (int b = 0; b < 256; ++b)
    if (b != EndOfLine) lines[b / 64].push_back(static_cast<char>(b));
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_DIR\n");
    return 2;
  }
  Dir = argv[1];
  constexpr uint32_t Small = 512, Usual = 1024;

  // Whole files, single form.
  Reader("single-short", SingleFormFile(Doc({"Hello", "the world", ""}), Small), Small);
  Reader("single-prose", SingleFormFile(Doc(Prose(40)), Small), Small);
  Reader("single-noprint", SingleFormFile(Doc(Prose(30), "Locked", 0), Small), Small);
  Reader("single-empty", SingleFormFile(Doc({}), Small), Small);
  Reader("single-bytes", SingleFormFile(Doc(AllBytes()), Small), Small);
  Reader("single-long-lines", SingleFormFile(Doc({std::string(100, 'x'), std::string(300, 'y'), "the"}), Small), Small);
  Reader("single-usual-stub", SingleFormFile(Doc(NumberedLines(50)), Usual), Usual, 0);
  // Damaged on purpose: the sum left wrong, the count byte 0, a file cut short, a stub alone.
  {
    std::string file = SingleFormFile(Doc(Prose(5)), Small);
    file[Small + 70] ^= 0x55;
    Reader("single-bad-sum", file, Small, 0);
    std::string zero = SingleFormFile(Doc(Prose(5)), Small);
    zero[Small] = 0;
    Reader("count-zero", zero, Small);
    Reader("cut-short", file.substr(0, 600), Small, 0);
    std::string stub = TestStub(Usual);
    AppendSum(stub);
    Reader("stub-only", stub, static_cast<uint32_t>(stub.size()));
  }

  // Whole files, catalogue form.
  TestCatalogue c;
  Reader("catalogue-three", CatalogueFile(c, {Doc(Prose(12), "First"), Doc(Prose(30), "Second"), Doc({"x"}, "Third", 0)}, Small), Small);
  {
    std::vector<TestDocument> docs;
    for (int i = 0; i < 12; ++i) docs.push_back(Doc(NumberedLines(i + 1), "Title " + std::to_string(i + 1), i % 2));
    Reader("catalogue-twelve", CatalogueFile(c, docs, Usual), Usual, 0);
  }
  {
    // A directory that points past the end of the file.
    std::string file = CatalogueFile(c, {Doc({"a"}, "A"), Doc({"b"}, "B")}, Small);
    file.replace(Small + 1, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    Reader("catalogue-far-directory", file, Small);
  }

  // Packed texts for the decoder.
  Unpack("lines", TestShareTable, PackWithTestTable({"the reader", "", "sonnet", std::string(90, 'e')}));
  Unpack("bytes", TestShareTable, PackWithTestTable(AllBytes()));
  {
    // Codes 0 and 1 for 0x48 and 0x69; escapes across bytes; an unfinished line.
    const uint8_t share[15] = {0x48, 0x69, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    Unpack("escapes", share, std::string("\x01\xFE\xAF\x41\xFE\xA0", 6));
    Unpack("trailing-escape", share, std::string("\x01\xFE\xAF\x4F", 4));
    // Code 0 an end of line: 1,600 empty lines, past the table's 790.
    const uint8_t ends[15] = {EndOfLine, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'};
    Unpack("many-lines", ends, std::string(800, '\0'));
    Unpack("long-line", ends, std::string(200, '\x12') + std::string(1, '\0'));
  }

  // Finished reader files for the packer's tools.
  Inspect("single", SingleFormFile(Doc(Prose(20)), Small), Small);
  Inspect("single-empty", SingleFormFile(Doc({}), Small), Small);
  Inspect("single-long-lines", SingleFormFile(Doc({std::string(100, 'x'), std::string(300, 'y'), "z"}), Small), Small);
  Inspect("catalogue", CatalogueFile(c, {Doc(Prose(12), "First"), Doc(Prose(3), "Second"), Doc({}, "Third", 0)}, Small), Small);
  {
    std::string file = Marked(SingleFormFile(Doc(Prose(5)), Small), Small);
    file[Small + 70] ^= 0x55;
    Write("fuzz_inspect", "bad-sum", file);
  }

  // Format 2 files: single and catalogue, compressed and stored as they are, and damaged.
  {
    std::string prose;
    for (const std::string& line : Prose(60)) prose += line + "\n";
    const std::string scripts =
        "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 \xD0\xA8\xD0\xB8\xD1\x80\n"
        "\xE7\xA7\x81\xE3\x81\xAF\xE4\xB8\xAD\xE6\x96\x87 \xED\x95\x9C \xF0\x9F\x98\x80\n\n";
    const std::string single = Format2Reader({Doc2("Prose", prose)}, Small);
    const std::string plain = Format2Reader({Doc2("\xE4\xB8\xAD", "ab\n")}, Small);
    const std::string catalogue =
        Format2Reader({Doc2("First", prose), Doc2("\xE6\x96\x87", scripts), Doc2("Empty", "")}, Small, "Shelf");
    std::string cut = single;
    cut.resize(Small + 272 + 20);
    AppendSum(cut);
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"f2-single-deflate", single}, {"f2-single-plain", plain}, {"f2-catalogue", catalogue}, {"f2-cut", cut}}) {
      Reader(name, file, Small);
      Write("fuzz_inspect", name, file);
    }
  }

  // Input files for the packer.
  Pack("utf8", 0, 80, 8,
       "\xEF\xBB\xBFTitle\tcolumn\r\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 box \xCE\xA9 omega\n"
       "a dash \xE2\x80\x94 and \xE2\x80\x9Cquotes\xE2\x80\x9D\fpage\f\r\nbad \xC3 \xFF\x01 end\r"
       "a line long enough to be wrapped at the width, since it runs on well past eighty columns here\n");
  {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    Pack("cp437-bytes", 1, 40, 4, all + "\n");
    Pack("latin1-bytes", 2, 81, 8, all + "\x1A");
  }
  Pack("narrow", 0, 1, 1, "ab cd\t\te  f\n\n");
  Pack("many-lines", 0, 80, 8, std::string(1700, '\n'));
  Pack2("f2-scripts", 0, 80, 8,
        "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89\t\xD0\xA8\xD0\xB8\xD1\x80\n"
        "\xE7\xA7\x81\xE3\x81\xAF\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87 \xED\x95\x9C \xF0\x9F\x98\x80 e\xCC\x81 x\xCC\x81\n"
        "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB bad \xC3 \xFF\x01 end\r\n");
  Pack2("f2-wide-narrow", 0, 3, 2, "\xE4\xB8\xAD\xE4\xB8\xAD a\xE4\xB8\xAD\t\xE4\xB8\xAD\n");
  {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    Pack2("f2-cp437-bytes", 1, 80, 8, all + "\n");
  }
  return 0;
}
