// Resources over a long run: every one of a catalogue's 250 documents of 790 lines opened and
// left in turn keeps the blocks taken, the memory the process has allocated and its open file
// descriptors flat. (LeakSanitizer, which the sanitizer build runs at exit, adds that nothing
// is left behind once the run is over.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

// Under AddressSanitizer its allocator keeps the count (and glibc's figures stay empty).
#if defined(__SANITIZE_ADDRESS__)
#define FOLIO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIO_ASAN 1
#endif
#endif
#ifdef FOLIO_ASAN
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

#include "screen/key_codes.h"
#include "app/reader_main.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "store/container.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int Documents = 250, Lines = 790;

#ifdef FOLIO_ASAN
// AddressSanitizer's own figure moves in steps of its size classes; hooks count exactly.
size_t HookedBytes = 0;
void OnMalloc(const volatile void*, size_t size) { HookedBytes += size; }
void OnFree(const volatile void* p) { HookedBytes -= __sanitizer_get_allocated_size(p); }
#endif

// Bytes the process holds from malloc and new.
size_t AllocatedBytes() {
#ifdef FOLIO_ASAN
  return HookedBytes;
#else
  return mallinfo2().uordblks;
#endif
}

void StartCountingAllocations() {
#ifdef FOLIO_ASAN
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(installed);
#endif
}

// What one screen shown to the user stood on.
struct Sample {
  size_t Blocks;     // HeapInUse
  size_t Allocated;  // AllocatedBytes
  int Descriptors;
  int Document;  // the viewer's document, read from its first line ("Doc <n> line 1"); 0: the menu
  bool AtTopOfAllLines;  // the status line reads "1/790"
};

bool CellsRead(const ScreenGrid& grid, int row, int col, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i)
    if (grid.Cells[row - 1][col - 1 + i].Char != static_cast<uint8_t>(text[i])) return false;
  return true;
}

// The scripted device, taking a sample each time a screen is shown. Its keys come from a
// counter, not from the script (whose queue gives memory back as it is used up), and nothing
// here allocates once the samples' room is reserved, so the figures are the program's own.
// The keys: for each document Enter (open it), q (leave it), Down (the next title); then Esc.
class MeasuringDevice : public ScriptedDevice {
 public:
  KeyEvent ReadEvent() override {
    if (KeysRead >= 3 * Documents + 1) throw ScriptRanDry();
    const int k = KeysRead++;
    if (k == 3 * Documents) return KeyEvent{KeyEsc, false};
    const uint8_t cycle[3] = {KeyEnter, 'q', KeyDown};
    return KeyEvent{cycle[k % 3], false};
  }
  bool InputWaiting() override { return KeysRead < 3 * Documents + 1; }
  bool WaitForInput(int) override { return InputWaiting(); }
  int KeysRead = 0;

  void Present(const ScreenGrid& grid) override {
    Sample s = {};
    s.Descriptors = OpenDescriptors();
    s.Blocks = HeapInUse;
    s.Allocated = AllocatedBytes();
    if (CellsRead(grid, 25, 2, "Top=") && CellsRead(grid, 1, 1, "Doc ")) {
      for (int col = 5; grid.Cells[0][col - 1].Char >= '0' && grid.Cells[0][col - 1].Char <= '9'; ++col)
        s.Document = s.Document * 10 + (grid.Cells[0][col - 1].Char - '0');
      s.AtTopOfAllLines = CellsRead(grid, 25, 7, "1/790 ");
    }
    if (Samples.size() < Samples.capacity()) Samples.push_back(s);
    // The device's own record of screens would grow with every one of them.
    Shown.clear();
    ScriptedDevice::Present(grid);
  }
  std::vector<Sample> Samples;
};

std::string LargestCatalogue() {
  std::vector<TestDocument> docs(Documents);
  for (int i = 0; i < Documents; ++i) {
    docs[i].Title = "Document " + std::to_string(i + 1);
    docs[i].Lines = NumberedLines(Lines, "Doc " + std::to_string(i + 1) + " line ");
  }
  return CatalogueFile(TestCatalogue(), docs);
}

TEST(Resources, OpeningAndLeavingEveryDocumentOfTheLargestCatalogueKeepsMemoryAndFilesFlat) {
  StartCountingAllocations();
  TempDir dir;
  const std::string path = dir.Write("reader", LargestCatalogue());
  MeasuringDevice dev;
  dev.Samples.reserve(4 * Documents + 16);
  dev.Shown.reserve(2);

  const int descriptorsBefore = OpenDescriptors();
  ASSERT_EQ(RunReader(dev, path, 1024), 0) << ErrorReport;
  EXPECT_EQ(dev.KeysRead, 3 * Documents + 1);
  EXPECT_EQ(HeapInUse, 0u);
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore);

  // The last screen is the blank one of the end: the file is closed and only the directory,
  // which lives to the end of the run, is still taken.
  ASSERT_FALSE(dev.Samples.empty());
  const Sample end = dev.Samples.back();
  dev.Samples.pop_back();
  EXPECT_EQ(end.Descriptors, descriptorsBefore);
  EXPECT_EQ(end.Blocks, DirectoryBytes);
  // Split the others into the viewer's and the menu's, in order.
  std::vector<Sample> viewer, menu;
  for (const Sample& s : dev.Samples) (s.Document != 0 ? viewer : menu).push_back(s);
  ASSERT_EQ(viewer.size(), size_t(Documents));
  ASSERT_GE(menu.size(), size_t(Documents));
  for (int i = 0; i < Documents; ++i) {
    SCOPED_TRACE("document " + std::to_string(i + 1));
    EXPECT_EQ(viewer[i].Document, i + 1);
    EXPECT_TRUE(viewer[i].AtTopOfAllLines);
    // In the viewer: the directory, the title list, the record and the line table; the packed
    // buffer is already given back.
    EXPECT_EQ(viewer[i].Blocks, DirectoryBytes + 10250 + sizeof(DocumentRecord) + sizeof(LineTable));
    EXPECT_EQ(viewer[i].Descriptors, viewer[0].Descriptors);
    EXPECT_EQ(viewer[i].Allocated, viewer[0].Allocated);
  }
  // Back in the menu after each document: the directory and the title list alone. The first
  // document leaves a few bytes that stay for the run (the viewer's texts); after that the
  // figure does not move.
  const Sample& firstMenu = menu.front();
  EXPECT_EQ(firstMenu.Blocks, DirectoryBytes + 10250);
  EXPECT_LE(menu[1].Allocated - firstMenu.Allocated, 1024u);
  for (size_t k = 1; k < menu.size(); ++k) {
    SCOPED_TRACE("menu screen " + std::to_string(k));
    EXPECT_EQ(menu[k].Blocks, firstMenu.Blocks);
    EXPECT_EQ(menu[k].Descriptors, firstMenu.Descriptors);
    EXPECT_EQ(menu[k].Allocated, menu[1].Allocated);
  }
  // The run holds its own file open and no other.
  EXPECT_EQ(firstMenu.Descriptors, descriptorsBefore + 1);
}

}  // namespace
