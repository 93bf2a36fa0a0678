// The format 2 writer. Every field is written, unused bytes as zeros, so that the same
// documents always give the same file.
#include "pack/format2_write.h"

#include <cstddef>
#include <cstring>

#include "pack/deflate_text.h"
#include "store/file_sum.h"
#include "store/integrity.h"

namespace {

// Builds the finished file in one string, front to back: program, header, texts, directory,
// whole-file record, sum. The header goes in with its directory offset still zero, because the
// directory's place is known only once all the texts are in, and is patched afterwards. The
// records gather in a vector while the texts are appended. The last two steps must keep their
// order: the whole-file record is made from the bytes before it, and the sum is taken with that
// record in place.
void Append(std::string& file, const void* bytes, size_t n) { file.append(static_cast<const char*>(bytes), n); }

}  // namespace

bool WriteFormat2File(const std::string& program, const std::string& catalogueTitle, const CatalogueLook& look,
                      const std::vector<Format2Document>& documents, std::string& file, std::string& error) {
  file = program;
  Format2Header h;
  std::memset(&h, 0, sizeof h);
  h.Mark = Format2Mark;
  std::memcpy(h.Magic, Format2Magic, sizeof h.Magic);
  h.Version = Format2Version;
  PutU16(h.EntryCount, static_cast<uint16_t>(documents.size()));
  h.TitleFg = look.TitleColours.Fg;
  h.TitleBg = look.TitleColours.Bg;
  h.FillFg = look.FillColours.Fg;
  h.FillBg = look.FillColours.Bg;
  PutU32(h.FillChar, static_cast<uint32_t>(look.FillCodePoint));
  h.TitleLength = static_cast<uint8_t>(catalogueTitle.size());
  std::memcpy(h.TitleChars, catalogueTitle.data(), catalogueTitle.size());
  // Kept as an index, not a pointer: the string may move in memory as it grows.
  const size_t headerAt = file.size();
  Append(file, &h, sizeof h);

  std::vector<Format2Record> directory;
  std::string packed;
  for (const Format2Document& d : documents) {
    // A failure here leaves file half built, with the program, the header and the texts so far.
    if (!DeflateRaw(d.Text, packed, error)) return false;
    // Stored as it is when compressing gains nothing (a short or already dense text).
    const bool deflated = packed.size() < d.Text.size();
    const std::string& stored = deflated ? packed : d.Text;
    Format2Record r;
    std::memset(&r, 0, sizeof r);
    r.TitleLength = static_cast<uint8_t>(d.Title.size());
    std::memcpy(r.TitleChars, d.Title.data(), d.Title.size());
    // Counted from the start of the file, program included, so it must be taken before the text is
    // appended below.
    PutU64(r.TextOffset, file.size());
    PutU32(r.StoredSize, static_cast<uint32_t>(stored.size()));
    PutU32(r.TextSize, static_cast<uint32_t>(d.Text.size()));
    PutU32(r.LineCount, d.Lines);
    r.Storage = deflated ? StoredDeflate : StoredPlain;
    r.PrintEnabled = d.Settings.Print ? 1 : 0;
    r.TextFg = d.Settings.TextColours.Fg;
    r.TextBg = d.Settings.TextColours.Bg;
    r.StatusFg = d.Settings.StatusColours.Fg;
    r.StatusBg = d.Settings.StatusColours.Bg;
    directory.push_back(r);
    file += stored;
  }
  uint8_t offset[8];
  PutU64(offset, file.size());
  std::memcpy(&file[headerAt + offsetof(Format2Header, DirectoryOffset)], offset, sizeof offset);
  for (const Format2Record& r : directory) Append(file, &r, sizeof r);
  file += MakeIntegrityRecord(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  // The sum's own bytes go in as zeros first, so that FileSum is given the file at its final size.
  file.append(SumSize, '\0');
  uint8_t sum[SumSize];
  PutU32(sum, FileSum(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  std::memcpy(&file[file.size() - SumSize], sum, SumSize);
  return true;
}
