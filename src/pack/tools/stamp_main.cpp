// folio-stamp FILE: the reader build's last step. Writes the reader binary's own length
// behind its DataStart mark, so that the reader knows where the documents behind it begin.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "pack/file_io.h"
#include "pack/stub.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: folio-stamp READER-BINARY\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string program, error;
  struct stat st;
  // The binary keeps its mode: it is replaced whole, never left half stamped.
  const bool stamped = ReadWholeFile(path, program, error) && stat(path.c_str(), &st) == 0 &&
                       StampReaderProgram(program, path, error) &&
                       WriteFileAtomically(path, program, st.st_mode & 07777, error);
  if (!stamped) {
    std::fprintf(stderr, "folio-stamp: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
