// What folio build, list, check and extract do with their arguments.
#include "cli/commands.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

#include "cli/embedded_reader.h"
#include "pack/build_reader.h"
#include "pack/container_read.h"
#include "pack/file_io.h"
#include "pack/format2_read.h"
#include "pack/inspect.h"
#include "pack/manifest.h"
#include "pack/stub.h"
#include "pack/message_lines.h"

namespace {

// Every line on standard error goes out with the control characters of its names and titles
// written out, so that none acts on the terminal.
void Say(const std::string& line) { std::cerr << FolioLine(line) << "\n"; }

int Fail(const std::string& message) {
  Say(message);
  return ExitFailure;
}

void Tell(const std::vector<std::string>& messages) {
  for (const std::string& m : messages) Say(m);
}

// The output of a build must be no file that the build reads: it would be replaced by the
// reader before (or instead of) being read. Compared by device and inode, so that another
// name for the same file is caught too. An output that does not exist yet is no input.
bool OutputIsAnInput(const std::string& output, const std::vector<std::string>& inputs, const char* what) {
  struct stat out;
  if (stat(output.c_str(), &out) != 0) return false;
  for (const std::string& input : inputs) {
    struct stat in;
    if (stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
      Say("the output " + output + " is the same file as the " + what + " " + input +
          "; writing it would destroy what it holds: choose another output");
      return true;
    }
  }
  return false;
}

// Reads a reader file for list and extract; a wrong sum is worth a warning, not a refusal,
// so that what a damaged file still holds can be got out of it.
bool OpenReaderFile(const std::string& file, std::string& bytes, ReaderFileView& view) {
  std::string error;
  if (!ReadRegularFile(file, bytes, error, MaxReaderFileSize)) {
    Fail(error);
    return false;
  }
  if (!ReadReaderFile(bytes, view, error)) {
    Fail(view.HasProgram ? file + ": " + error : file + " is not a folio reader");
    return false;
  }
  if (view.StoredSum != view.ComputedSum)
    Say("warning: " + file + ": the stored sum does not match; the reader will refuse to run (folio check says more)");
  return true;
}

}  // namespace

int RunBuild(const BuildArguments& args) {
  BuildRequest request;
  request.OutputPath = args.Output;
  std::string error;
  for (const auto& [name, value] : args.Settings)
    if (!SetChoice(request.CommandLine, name, value, error)) return Fail("--" + name + ": " + error);
  request.CommandLine.Print = args.Print;
  request.CommandLine.Markdown = args.Markdown;

  // The machine asked for: --arch, else the manifest's arch; else the stub's own, or this one.
  ReaderArch wanted = ReaderArch::Unknown;
  std::string wantedBy = "--arch";
  if (!args.Arch.empty() && !ArchFromName(args.Arch, wanted))
    return Fail("--arch: \"" + args.Arch + "\" is not a machine folio builds readers for (x86_64, aarch64)");
  const bool manifest = args.Inputs.size() == 1 && IsManifestName(args.Inputs[0]);
  if (OutputIsAnInput(args.Output, args.Inputs, manifest ? "manifest" : "input")) return ExitUsage;
  if (!args.StubPath.empty() && OutputIsAnInput(args.Output, {args.StubPath}, "reader program")) return ExitUsage;
  if (manifest) {
    std::string text;
    Manifest m;
    if (!ReadWholeFile(args.Inputs[0], text, error) || !ParseManifest(text, args.Inputs[0], m, error)) return Fail(error);
    if (wanted == ReaderArch::Unknown && m.Arch != ReaderArch::Unknown && !args.ForThisMachine) {
      wanted = m.Arch;
      wantedBy = args.Inputs[0] + " (arch)";
    }
    request.FromManifest = true;
    request.Top = m.Top;
    std::vector<std::string> documents;
    for (const ManifestDocument& d : m.Documents) documents.push_back(d.Path);
    if (OutputIsAnInput(args.Output, documents, "manifest's document")) return ExitUsage;
    for (const ManifestDocument& d : m.Documents) request.Inputs.push_back({d.Path, d.Settings});
  } else {
    for (const std::string& input : args.Inputs) {
      if (IsManifestName(input))
        return Fail(input + ": a manifest is given alone, without other inputs (it lists the documents itself)");
      request.Inputs.push_back({input, {}});
    }
  }

  if (args.ForThisMachine) {
    wanted = ThisMachine();
    wantedBy = "folio view, which runs it here,";
  }
  std::string program;
  std::string programName = "the reader program built into folio";
  if (args.StubPath.empty()) {
    if (wanted == ReaderArch::Unknown) wanted = ThisMachine();
    if (!CarriedReader(wanted, program, error)) return Fail(error);
  } else {
    programName = args.StubPath;
    if (!ReadRegularFile(args.StubPath, program, error, MaxProgramSize)) return Fail(error);
  }
  if (!CheckReaderProgram(program, programName, error)) return Fail(error);
  std::string why;
  const ReaderArch arch = ProgramArch(program, why);
  if (arch == ReaderArch::Unknown) return Fail(programName + ": " + why);
  if (wanted != ReaderArch::Unknown && arch != wanted)
    return Fail(programName + ": a reader program for " + ArchName(arch) + ", but " + wantedBy + " asks for " +
                ArchName(wanted));

  BuildResult result;
  std::vector<std::string> messages;
  const bool built = BuildReaderFile(request, program, result, messages, error);
  Tell(messages);
  if (!built) return Fail(error);
  if (!WriteFileAtomically(args.Output, result.File, 0755, error)) return Fail(error);
  return 0;
}

int RunList(const std::string& file) {
  std::string bytes;
  ReaderFileView view;
  if (!OpenReaderFile(file, bytes, view)) return ExitFailure;
  std::cout << ShownName(file) << ": " << ListText(bytes, view);
  return 0;
}

int RunCheck(const std::string& file) {
  std::string bytes, error;
  if (!ReadRegularFile(file, bytes, error, MaxReaderFileSize)) return Fail(error);
  const std::vector<std::string> problems = CheckProblems(bytes);
  if (!problems.empty()) {
    for (const std::string& p : problems) Say(file + ": " + p);
    return ExitFailure;
  }
  ReaderFileView view;
  ReadReaderFile(bytes, view, error);
  const size_t count = view.Format == 2 ? Format2DocumentCount(view) : view.EntryCount;
  std::cout << ShownName(file) << ": sound, "
            << (view.Catalogue ? "a catalogue of " + std::to_string(count) + " documents" : "a single document")
            << (view.Format == 2 ? " in format 2" : "") << ", " << ProgramText(view) << "\n"
            << file << ": " << IntegrityText(bytes) << "\n";
  return 0;
}

int RunExtract(const ExtractArguments& args) {
  const bool utf8 = args.Encoding == "utf-8";
  std::string bytes;
  ReaderFileView view;
  if (!OpenReaderFile(args.File, bytes, view)) return ExitFailure;
  // The documents read the same whatever the program; worth a word only when the file is
  // not one to try on this machine.
  if (view.Arch != ThisMachine())
    std::cerr << "folio: note: " << args.File << ": a reader " << ProgramText(view) << "\n";
  const bool format2 = view.Format == 2;
  const size_t count = format2 ? Format2DocumentCount(view) : view.Records.size();
  if (args.Document > count)
    return Fail(args.File + ": there is no document " + std::to_string(args.Document) + "; the file holds " +
                std::to_string(count));
  const bool toOutput = args.Directory == "-";
  if (!toOutput) {
    std::error_code ec;
    std::filesystem::create_directories(args.Directory, ec);
    if (ec) return Fail(args.Directory + ": " + ec.message());
  }
  for (size_t i = 0; i < count; ++i) {
    if (args.Document != 0 && i + 1 != args.Document) continue;
    std::string text;
    if (format2) {
      std::string error;
      if (!Format2Text(bytes, view, i, text, error))
        return Fail(args.File + ": document " + std::to_string(i + 1) + ": " + error);
      size_t replaced = 0;
      if (!utf8) text = Cp437FromText(text, replaced);
      if (replaced > 0)
        Say("warning: " + args.File + ": document " + std::to_string(i + 1) + ": " + std::to_string(replaced) +
            " characters that code page 437 lacks are written as \"?\"");
    } else {
      text = ExtractText(DecodeDocument(bytes, view, i), utf8);
    }
    if (toOutput) {
      std::cout << text;
      continue;
    }
    const std::string name = format2 ? ExtractUtf8Name(i + 1, count, Format2Title(view.Records2[i]))
                                     : ExtractName(i + 1, count, RecordTitle(view.Records[i]));
    const std::string path = (std::filesystem::path(args.Directory) / name).string();
    std::string error;
    if (!WriteFileAtomically(path, text, 0644, error)) return Fail(error);
    std::cout << ShownName(path) << "\n";
  }
  std::cout.flush();
  if (!std::cout) return Fail("cannot write to standard output");
  return 0;
}
