// The container writer. Every field is written, unused bytes of text fields as zeros, so
// that the same documents always give the same file.
#include "pack/container_write.h"

#include <cstddef>
#include <cstring>

#include "store/file_sum.h"
#include "store/format.h"

namespace {

void Append(std::string& file, const void* bytes, size_t n) { file.append(static_cast<const char*>(bytes), n); }

DocumentRecord MakeRecord(const BuiltDocument& d, uint32_t textOffset) {
  DocumentRecord r;
  std::memset(&r, 0, sizeof r);
  r.TitleLength = static_cast<uint8_t>(d.Title.size());
  std::memcpy(r.TitleChars, d.Title.data(), d.Title.size());
  std::memcpy(r.ShareTable, d.Packed.ShareTable, ShareTableSize);
  PutU32(r.TextOffset, textOffset);
  PutU16(r.PackedSize, static_cast<uint16_t>(d.Packed.Bytes.size()));
  r.PrintEnabled = d.Settings.Print ? 1 : 0;
  r.TextFg = d.Settings.TextColours.Fg;
  r.TextBg = d.Settings.TextColours.Bg;
  r.StatusFg = d.Settings.StatusColours.Fg;
  r.StatusBg = d.Settings.StatusColours.Bg;
  return r;
}

void AppendSum(std::string& file) {
  file.append(SumSize, '\0');
  uint8_t sum[SumSize];
  PutU32(sum, FileSum(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  std::memcpy(&file[file.size() - SumSize], sum, SumSize);
}

void AppendIntegrityRecord(std::string& file) {
  file += MakeIntegrityRecord(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

}  // namespace

std::string WriteReaderFile(const std::string& program, const std::string& catalogueTitle, const CatalogueLook& look,
                            const std::vector<BuiltDocument>& documents, bool wholeFileRecord, bool* recordWritten) {
  if (recordWritten) *recordWritten = false;
  std::string file = program;
  const uint32_t dataStart = static_cast<uint32_t>(file.size());
  if (documents.size() == 1) {
    // The reader takes the text as everything between the record and the sum; the record's
    // own offset and size are written all the same, for other tools.
    file.push_back(1);
    const DocumentRecord r = MakeRecord(documents[0], dataStart + 1 + sizeof(DocumentRecord));
    Append(file, &r, sizeof r);
    const std::string& text = documents[0].Packed.Bytes;
    file += text;
    // The whole-file record becomes part of what the reader loads as the text, so it must
    // keep the text within the 50,000 bytes.
    if (wholeFileRecord && text.size() <= MaxPackedSizeWithRecord) {
      if (EndsWithFillerCode(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
        file.push_back(static_cast<char>(IntegrityLeadByte));
      AppendIntegrityRecord(file);
      if (recordWritten) *recordWritten = true;
    }
    AppendSum(file);
    return file;
  }

  CatalogueHeader h;
  std::memset(&h, 0, sizeof h);
  h.EntryCount = static_cast<uint8_t>(documents.size());
  h.TitleLength = static_cast<uint8_t>(catalogueTitle.size());
  std::memcpy(h.TitleChars, catalogueTitle.data(), catalogueTitle.size());
  h.TitleFg = look.TitleColours.Fg;
  h.TitleBg = look.TitleColours.Bg;
  h.FillFg = look.FillColours.Fg;
  h.FillBg = look.FillColours.Bg;
  h.FillChar = look.FillChar;
  const size_t headerAt = file.size();
  Append(file, &h, sizeof h);

  std::vector<DocumentRecord> directory;
  for (const BuiltDocument& d : documents) {
    directory.push_back(MakeRecord(d, static_cast<uint32_t>(file.size())));
    file += d.Packed.Bytes;
  }
  uint8_t offset[4];
  PutU32(offset, static_cast<uint32_t>(file.size()));
  std::memcpy(&file[headerAt + offsetof(CatalogueHeader, DirectoryOffset)], offset, 4);
  for (const DocumentRecord& r : directory) Append(file, &r, sizeof r);
  if (wholeFileRecord) {
    AppendIntegrityRecord(file);
    if (recordWritten) *recordWritten = true;
  }
  AppendSum(file);
  return file;
}
