// Running one of the reader's answers without a screen (the pipe output, the command line)
// from a clean state, and giving back everything it took however it ended.
#pragma once

#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "store/container.h"

// The body's exit code, or the code the run was ended with.
template <typename Body>
int RunFromCleanState(Body body) {
  ResetRuntime();
  ResetReader();
  int exitCode = 0;
  const RunEnd end = RunUntilEnd([&] { exitCode = body(); });
  if (end.Ended) exitCode = end.ExitCode;
  ResetReader();
  ReleaseAllBlocks();
  return exitCode;
}
