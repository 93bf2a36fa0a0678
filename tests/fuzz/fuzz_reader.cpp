// A whole reader run on arbitrary bytes as the program's own file: the self-test, the
// container, then the viewer or the catalogue menu, driven by a fixed script of keys. Any
// file must end in a documented way: exit code 0, 11 or 100, every block and file given back.
// FOLIO_FUZZ_TRACE=1 in the environment prints how each run ended.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "app/reader_main.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "store/container.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int KeyEnter = 13, KeyEsc = 27, KeyUp = 200, KeyDown = 208, KeyPgDn = 209, KeyHome = 199, KeyEnd = 207,
              KeyF1 = 187, KeyAltP = 153, KeyMouseDown = 129;

void Append(std::vector<ScriptStep>& to, const std::vector<ScriptStep>& steps) {
  to.insert(to.end(), steps.begin(), steps.end());
}

// Every key of the viewer that stays on this machine (no saving to disk), then q.
std::vector<ScriptStep> ViewerKeys() {
  std::vector<ScriptStep> keys = {Key(KeyEnd), Key(KeyHome), Key(KeyPgDn), Key(KeyUp), Key(KeyMouseDown), Key('f')};
  Append(keys, Typed("the"));
  Append(keys, {Key(KeyEnter), Key('n'), Key('n'), Key('g')});
  Append(keys, Typed("12"));
  Append(keys, {Key(KeyEnter), Key('g')});
  Append(keys, Typed("$ff"));
  Append(keys, {Key(KeyEnter), Key('m'), Key('p'), Key(KeyAltP), Key('m'), Key(KeyF1), Key(' '), Key(KeyDown), Key('q')});
  return keys;
}

// The menu: the second title, the viewer keys, then the last title, then the end.
std::vector<ScriptStep> CatalogueKeys() {
  std::vector<ScriptStep> keys = {Key(KeyDown), Key(KeyEnter)};
  Append(keys, ViewerKeys());
  Append(keys, {Key(KeyEnd), Key(KeyEnter), Key(KeyPgDn), Key(KeyEsc), Key(KeyHome), Key(KeyEnter), Key('q'), Key(KeyEsc)});
  return keys;
}

int FileForRuns() {
  static const int file = memfd_create("reader", 0);
  if (file < 0) std::abort();
  return file;
}

void WriteFile(int file, const uint8_t* bytes, size_t size) {
  if (ftruncate(file, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(file, bytes + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
}

// The lowest free descriptor number: it moves when a run leaves a file open.
int LowestFreeDescriptor() {
  const int probe = dup(0);
  if (probe >= 0) close(probe);
  return probe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ReaderInputPrefix) return 0;
  const uint8_t flags = data[0];
  const uint32_t dataStart = GetU32(data + 1);
  std::string file(reinterpret_cast<const char*>(data + ReaderInputPrefix), size - ReaderInputPrefix);
  if ((flags & RepairSumFlag) && file.size() >= MinimumSummedSize) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(file.data());
    PutU32(bytes + file.size() - SumSize, FileSum(bytes, file.size()));
  }
  const bool catalogue = dataStart < file.size() && static_cast<uint8_t>(file[dataStart]) >= 2;

  const int descriptor = FileForRuns();
  WriteFile(descriptor, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  const int freeBefore = LowestFreeDescriptor();

  ScriptedDevice device(catalogue ? CatalogueKeys() : ViewerKeys());
  int exitCode = 0;
  try {
    exitCode = RunReader(device, path, dataStart);
  } catch (const ScriptRanDry&) {
    if (std::getenv("FOLIO_FUZZ_TRACE") != nullptr) std::fprintf(stderr, "the script ran dry\n");
    // The file led somewhere that wants more keys than the script holds: a fine end.
    ResetReader();
    ReleaseAllBlocks();
    return 0;
  }

  if (std::getenv("FOLIO_FUZZ_TRACE") != nullptr)
    std::fprintf(stderr, "exit %d after %d screens: %s\n", exitCode, device.Presents, ErrorReport.c_str());
  // The documented ends of a run on a file that anyone may have changed.
  if (exitCode != 0 && exitCode != ErrorInvalidFormat && exitCode != ErrorReadShort) std::abort();
  if ((exitCode != 0) == ErrorReport.empty()) std::abort();
  if (HeapInUse != 0 || Reader.File != -1) std::abort();
  if (LowestFreeDescriptor() != freeBefore) std::abort();
  return 0;
}
