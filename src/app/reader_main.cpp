// The run sequence: the file tested first, then the memory, then the container, then the
// document or the menu; at the end the screen is blank in the start-up colours.
#include "app/reader_main.h"

#include "catalogue/catalogue.h"
#include "prompts/message.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "verify/self_verify.h"
#include "viewer/viewer.h"

namespace {

void RefuseForMemory() {
  ShowMessage("Insufficient Memory to Execute");
  ShowCursor();
  ClearScreen();
  EndProgram(0);
}

}  // namespace

void ViewerMain() {
  HideCursor();
  RequireDocumentsBehindProgram();
  SelfVerify(Reader.ProgramPath);
  if (LargestFreeBlock() < MemoryRequired) RefuseForMemory();
  OpenContainer();
  if (Reader.EntryCount == 1)
    ShowDocument();
  else
    ShowCatalogue();
  CloseContainer();
  RestoreStartupColours();
  ClearScreen();
  ShowCursor();
}

int RunReader(Device& device, const Text& programPath, uint32_t dataStart) {
  ActiveDevice = &device;
  ResetRuntime();
  FitGridToTerminal();
  ResetReader();
  MousePresent = device.HasMouse();
  Reader.DataStart = dataStart;
  Reader.ProgramPath = programPath;
  const int exitCode = RunUntilEnd(ViewerMain).ExitCode;
  device.Present(Screen);
  // The end of the run gives back the file and every block still taken.
  ResetReader();
  ReleaseAllBlocks();
  return exitCode;
}
