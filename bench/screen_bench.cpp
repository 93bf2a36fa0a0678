// The screen benchmark: folio-reader and less on the same text, each in an 80 x 25
// pseudo-terminal, and what each costs the user: the time to the first full screen, the bytes
// that screen takes on the wire, the bytes of a Down and of a PgDn in the middle of the text,
// and the peak resident memory. Also the reader stub's size and the start-up of a catalogue
// of 250 documents against that of one document. Prints the figures as Markdown tables.
//
//   folio-screen-bench --text FILE --reader R [--stub READER] [--long-text FILE --long-reader R]
//                      [--catalogue R] [--floor PROGRAM] [--runs N] [--memory-runs N]
//                      [--less PATH] [--term TERM]
//
// R is a reader file packed from FILE (a long text packs into a catalogue of parts, opened at
// its first part), READER the bare folio-reader binary, --catalogue a reader of 250
// documents, --floor the ncurses-floor program (run on FILE, its figures beside folio's). Start-up times are medians of --runs starts, taken in turns; the peak memory the
// median of --memory-runs runs. Exits non-zero when a program did not show what it should.
//
//   folio-screen-bench --text FILE --reader R --arm-reader A --emulator QEMU [--stub READER]
//                      [--arm-stub AARCH64-READER] [--runs N]
//
// is the aarch64 mode instead: A is FILE's reader for aarch64, started as QEMU A; it prints
// the two stubs' sizes and the two readers' start-ups only.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_session.h"

namespace {

constexpr int QuietAfterStartMs = 300;
constexpr int QuietAfterKeyMs = 40;
constexpr int LimitMs = 10000;
constexpr int PageRows = 24;
constexpr int DownKeys = 20;
constexpr int PgDnKeys = 5;

struct Options {
  std::string Stub, Text, Reader, LongText, LongReader, Catalogue, Floor;
  // The aarch64 mode: the same document's reader for aarch64, started through the emulator.
  std::string ArmReader, ArmStub, Emulator;
  std::string Less = "/usr/bin/less";
  std::string Term = "xterm-256color";
  int Runs = 21;
  int MemoryRuns = 7;
};

struct Figures {
  double StartMs = 0;  // median over the runs
  double FirstScreenBytes = 0;
  double BytesPerDown = 0;
  double BytesPerPgDn = 0;
  double PeakKiB = 0;
};

// How one program is run on one text and driven to a line in the middle of it.
struct Subject {
  std::string Name;
  std::vector<std::string> Argv;
  bool Catalogue = false;          // opens on a menu; Enter opens the first document
  std::string GotoKeys;            // puts line MiddleTop at the top
  int MiddleTop = 1;
  std::string Quit;
};

std::string HomeDir;
bool Failed = false;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "folio-screen-bench: %s\n", what.c_str());
  std::exit(1);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) Die("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::vector<std::string> Environment(const Options& o) {
  // The same for both programs; LESS and its kin are left out, as on a fresh account.
  return {"TERM=" + o.Term, "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", "HOME=" + HomeDir};
}

// Whether rows 1 to 24 show the text from line top on (trailing blanks aside).
bool ShowsLinesFrom(const PtySession& s, const std::vector<std::string>& lines, int top) {
  for (int r = 1; r <= PageRows; ++r) {
    const size_t n = static_cast<size_t>(top - 1 + r - 1);
    std::string want = n < lines.size() ? lines[n] : "";
    want.erase(want.find_last_not_of(' ') + 1);
    if (RowText(s, r) != want) return false;
  }
  return true;
}

void Check(bool ok, const Subject& who, const std::string& what, const PtySession& s) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s; the screen shows:\n%s", who.Name.c_str(), what.c_str(), ScreenDump(s).c_str());
  Failed = true;
}

// When each piece of output arrived, and how much output there was by then.
struct Arrival {
  int64_t AtNs;
  size_t Bytes;
};

// Starts the program and reads until it waits for a key. The start-up time is the first
// moment the emulated screen showed what it shows then; the screens are worked out
// afterwards, so that reading keeps pace with the program.
double StartAndSettle(PtySession& s, const Subject& who, const Options& o) {
  std::vector<Arrival> arrivals;
  arrivals.reserve(256);
  s.OnOutput = [&] { arrivals.push_back(Arrival{s.LastOutputNs, s.Output().size()}); };
  if (!StartSession(s, who.Argv, Environment(o))) Die("cannot start " + who.Argv[0]);
  const bool quiet = WaitQuiet(s, QuietAfterStartMs, LimitMs);
  s.OnOutput = nullptr;
  Check(quiet && !arrivals.empty(), who, "no first screen", s);
  if (arrivals.empty()) return 0;
  std::vector<size_t> ends;
  for (const Arrival& a : arrivals) ends.push_back(a.Bytes);
  const std::vector<uint64_t> digests = ReplayDigests(s.Output(), ends, SessionCols, SessionRows);
  const uint64_t shown = s.ScreenDigest();
  for (size_t i = 0; i < digests.size(); ++i)
    if (digests[i] == shown) return static_cast<double>(arrivals[i].AtNs - s.StartNs) / 1e6;
  Check(false, who, "the replayed output never gives the screen shown", s);
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start-up, timed: the program is started, waited for and sent away.
double TimedStart(const Subject& who, const Options& o) {
  PtySession s;
  const double ms = StartAndSettle(s, who, o);
  SendBytes(s, who.Quit);
  if (who.Catalogue) SendBytes(s, who.Quit);
  EndSession(s, LimitMs);
  return ms;
}

// The start-up times of several programs as medians over the runs, taken in turns so that
// whatever else the machine does weighs on each alike; one untimed start of each first fills
// the caches.
std::vector<double> MedianStartMs(const std::vector<Subject>& subjects, const Options& o) {
  std::vector<std::vector<double>> times(subjects.size());
  for (const Subject& who : subjects) TimedStart(who, o);
  for (int i = 0; i < o.Runs; ++i)
    for (size_t k = 0; k < subjects.size(); ++k) times[k].push_back(TimedStart(subjects[k], o));
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  return medians;
}

// Average bytes of one key over count presses, each waited for until the screen shows the
// page from top + step on and the program has gone quiet.
double BytesPerKey(PtySession& s, const Subject& who, const std::vector<std::string>& lines, int& top,
                   const std::string& key, int step, int count, const char* name) {
  const size_t before = s.Output().size();
  for (int i = 0; i < count; ++i) {
    top += step;
    SendBytes(s, key);
    const int want = top;
    Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, want); }, QuietAfterKeyMs, LimitMs), who,
          std::string("no page from line ") + std::to_string(want) + " after " + name, s);
  }
  return static_cast<double>(s.Output().size() - before) / count;
}

// One run: the first screen, the jump to the middle, the Downs and PgDns, the memory.
Figures MeasureOnce(const Subject& who, const std::vector<std::string>& lines, const Options& o) {
  Figures f;
  PtySession s;
  StartAndSettle(s, who, o);
  f.FirstScreenBytes = static_cast<double>(s.Output().size());
  if (!who.Catalogue) Check(ShowsLinesFrom(s, lines, 1), who, "the first screen is not the text's first page", s);
  if (who.Catalogue) {
    SendBytes(s, "\r");
    Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, 1); }, QuietAfterKeyMs, LimitMs), who,
          "Enter did not open the first document", s);
  }
  int top = who.MiddleTop;
  SendBytes(s, who.GotoKeys);
  Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, top); }, QuietAfterKeyMs, LimitMs), who,
        "no page from line " + std::to_string(top) + " after the jump", s);
  f.BytesPerDown = BytesPerKey(s, who, lines, top, CursorKey(s, 'B'), 1, DownKeys, "Down");
  f.BytesPerPgDn = BytesPerKey(s, who, lines, top, "\033[6~", PageRows, PgDnKeys, "PgDn");
  f.PeakKiB = static_cast<double>(s.PeakResidentKiB());
  SendBytes(s, who.Quit);
  if (who.Catalogue) {
    // Back to the menu, then out of it.
    WaitQuiet(s, QuietAfterKeyMs, LimitMs);
    SendBytes(s, who.Quit);
  }
  const int status = EndSession(s, LimitMs);
  Check(status == 0, who, "ended with status " + std::to_string(status), s);
  return f;
}

// The byte counts come out the same in every run; the peak memory differs by a page or a few
// (which pages of the shared libraries the kernel maps ahead), so it is the median of the runs.
Figures Measure(const Subject& who, const std::vector<std::string>& lines, const Options& o) {
  Figures f = MeasureOnce(who, lines, o);
  std::vector<double> peaks = {f.PeakKiB};
  for (int i = 1; i < o.MemoryRuns; ++i) peaks.push_back(MeasureOnce(who, lines, o).PeakKiB);
  f.PeakKiB = Median(peaks);
  return f;
}

Subject LessOn(const std::string& path, int middleTop, const Options& o) {
  return Subject{"less", {o.Less, path}, false, std::to_string(middleTop) + "g", middleTop, "q"};
}

Subject FolioOn(const std::string& reader, bool catalogue, int middleTop) {
  return Subject{"folio", {reader}, catalogue, "g" + std::to_string(middleTop) + "\r", middleTop, "\033"};
}

std::string Fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// One row of a table: folio, less, their ratio and its target; then, when there is one, the
// bare ncursesw program and its ratio to less.
void Row(const std::string& figure, double folio, double less, const double* floor, int digits,
         const std::string& target) {
  const double ratio = less > 0 ? folio / less : 0;
  const std::string verdict = ratio <= std::atof(target.c_str() + 2) + 1e-9 ? " met" : " **not met**";
  std::printf("| %s | %s | %s | %.3f | %s%s |", figure.c_str(), Fixed(folio, digits).c_str(),
              Fixed(less, digits).c_str(), ratio, target.c_str(), verdict.c_str());
  if (floor != nullptr) std::printf(" %s | %.3f |", Fixed(*floor, digits).c_str(), less > 0 ? *floor / less : 0);
  std::printf("\n");
}

void Table(const std::string& title, const Figures& folio, const Figures& less, const Figures* floor,
           const Options& o) {
  std::printf("\n### %s\n\n", title.c_str());
  std::printf("| figure | folio | less | folio / less | target |%s\n|---|---:|---:|---:|---|%s\n",
              floor != nullptr ? " bare ncursesw | bare / less |" : "", floor != nullptr ? "---:|---:|" : "");
  auto pick = [&](double Figures::*field) -> const double* { return floor != nullptr ? &(floor->*field) : nullptr; };
  Row("start-up to the first full screen, ms (median of " + std::to_string(o.Runs) + ")", folio.StartMs, less.StartMs,
      pick(&Figures::StartMs), 2, "<=0.95");
  Row("bytes for the first screen", folio.FirstScreenBytes, less.FirstScreenBytes, pick(&Figures::FirstScreenBytes), 0,
      "<=1.07");
  Row("bytes per Down (mean of 20)", folio.BytesPerDown, less.BytesPerDown, pick(&Figures::BytesPerDown), 1, "<=0.8");
  Row("bytes per PgDn (mean of 5)", folio.BytesPerPgDn, less.BytesPerPgDn, pick(&Figures::BytesPerPgDn), 1, "<=1.0");
  Row("peak resident memory before quitting, KiB (VmHWM, median of " + std::to_string(o.MemoryRuns) + ")",
      folio.PeakKiB, less.PeakKiB, pick(&Figures::PeakKiB), 0, "<=0.6");
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) Die("missing value after " + a);
    const std::string v = argv[++i];
    if (a == "--stub") o.Stub = v;
    else if (a == "--text") o.Text = v;
    else if (a == "--reader") o.Reader = v;
    else if (a == "--long-text") o.LongText = v;
    else if (a == "--long-reader") o.LongReader = v;
    else if (a == "--catalogue") o.Catalogue = v;
    else if (a == "--floor") o.Floor = v;
    else if (a == "--less") o.Less = v;
    else if (a == "--term") o.Term = v;
    else if (a == "--arm-reader") o.ArmReader = v;
    else if (a == "--arm-stub") o.ArmStub = v;
    else if (a == "--emulator") o.Emulator = v;
    else if (a == "--runs") o.Runs = std::max(1, std::atoi(v.c_str()));
    else if (a == "--memory-runs") o.MemoryRuns = std::max(1, std::atoi(v.c_str()));
    else Die("unknown option " + a);
  }
  if (o.Text.empty() || o.Reader.empty()) Die("--text and --reader are required");
  if (!o.ArmReader.empty() && o.Emulator.empty()) Die("--arm-reader needs --emulator");
  return o;
}

// The aarch64 mode: both stubs' sizes, and the start-up of the aarch64 reader under the
// user-mode emulator beside that of the x86-64 reader of the same document, in turns. The
// emulated figure is a sanity check (the reader starts and draws its page in reasonable
// time), not a measure of the reader on an ARM machine.
void ArmTable(const Options& o, const std::vector<std::string>& text) {
  std::printf("\n### The aarch64 reader\n\n| figure | x86-64 | aarch64 |\n|---|---:|---:|\n");
  if (!o.Stub.empty() && !o.ArmStub.empty())
    std::printf("| reader stub on disk, bytes | %ld | %ld |\n", FileSize(o.Stub), FileSize(o.ArmStub));
  const int middle = static_cast<int>(text.size()) / 2 - 37;
  Subject native = FolioOn(o.Reader, false, middle);
  Subject emulated = FolioOn(o.ArmReader, false, middle);
  emulated.Name = "folio (aarch64, emulated)";
  emulated.Argv = {o.Emulator, o.ArmReader};
  const std::vector<double> ms = MedianStartMs({native, emulated}, o);
  std::printf("| start-up to the first full screen, ms (median of %d; aarch64 under %s) | %.2f | %.2f |\n", o.Runs,
              o.Emulator.c_str(), ms[0], ms[1]);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  char home[] = "/tmp/folio-bench-XXXXXX";
  if (mkdtemp(home) == nullptr) Die("cannot make a home directory");
  HomeDir = home;

  const std::vector<std::string> text = ReadLines(o.Text);
  if (!o.ArmReader.empty()) {
    ArmTable(o, text);
    rmdir(HomeDir.c_str());
    return Failed ? 1 : 0;
  }
  std::printf("## Screen figures (TERM=%s, 80 x 25)\n", o.Term.c_str());
  // The middle of a single document, on a page boundary of neither program.
  const int middle = static_cast<int>(text.size()) / 2 - 37;
  const Subject folioSubject = FolioOn(o.Reader, false, middle), lessSubject = LessOn(o.Text, middle, o);
  std::vector<Subject> subjects = {folioSubject, lessSubject};
  if (!o.Floor.empty())
    subjects.push_back(Subject{"ncurses-floor", {o.Floor, o.Text}, false, "g" + std::to_string(middle) + "\r", middle, "q"});
  std::vector<Figures> figures;
  for (const Subject& who : subjects) figures.push_back(Measure(who, text, o));
  std::vector<double> starts = MedianStartMs(subjects, o);
  for (size_t i = 0; i < figures.size(); ++i) figures[i].StartMs = starts[i];
  Table(o.Text + " (" + std::to_string(text.size()) + " lines; folio: one document)", figures[0], figures[1],
        figures.size() > 2 ? &figures[2] : nullptr, o);

  Figures longFolio;
  if (!o.LongText.empty() && !o.LongReader.empty()) {
    const std::vector<std::string> longText = ReadLines(o.LongText);
    // folio opens the first part; less goes to the same lines in the middle of the whole text,
    // one repetition of the base text further on for each copy before the middle.
    const size_t copies = longText.size() / text.size();
    const int lessMiddle = middle + static_cast<int>(text.size() * (copies / 2));
    const Subject longFolioSubject = FolioOn(o.LongReader, true, middle);
    const Subject longLessSubject = LessOn(o.LongText, lessMiddle, o);
    longFolio = Measure(longFolioSubject, longText, o);
    Figures longLess = Measure(longLessSubject, longText, o);
    starts = MedianStartMs({longFolioSubject, longLessSubject}, o);
    longFolio.StartMs = starts[0];
    longLess.StartMs = starts[1];
    Table(o.LongText + " (" + std::to_string(longText.size()) +
              " lines; folio: a catalogue of its parts, the figures after the start in the first part)",
          longFolio, longLess, nullptr, o);
  }

  std::printf("\n### The reader\n\n| figure | value | target |\n|---|---:|---|\n");
  if (!o.Stub.empty()) {
    const long stub = FileSize(o.Stub);
    // One static program: the C library, the C++ library and terminfo inside.
    std::printf("| reader stub on disk (static), bytes | %ld (%.1f KiB) | <= 1048576 (1 MiB)%s |\n", stub, stub / 1024.0,
                stub >= 0 && stub <= 1048576 ? " met" : " **not met**");
  }
  if (!o.LongText.empty() && !o.LongReader.empty()) {
    std::printf("| the catalogue menu's first screen, bytes | %.0f | <= 4800%s |\n", longFolio.FirstScreenBytes,
                longFolio.FirstScreenBytes <= 4800 ? " met" : " **not met**");
  }
  if (!o.Catalogue.empty()) {
    // The readers' starts in turns again, so that their ratios compare like with like.
    std::vector<Subject> readers = {folioSubject};
    std::vector<std::string> names = {"one document (to its first page)"};
    std::vector<std::string> files = {o.Reader};
    if (!o.LongText.empty() && !o.LongReader.empty()) {
      readers.push_back(FolioOn(o.LongReader, true, 1));
      names.push_back("the long text's catalogue of parts (to its menu)");
      files.push_back(o.LongReader);
    }
    readers.push_back(FolioOn(o.Catalogue, true, 1));
    names.push_back("a catalogue of 250 documents (to its menu)");
    files.push_back(o.Catalogue);
    const std::vector<double> ms = MedianStartMs(readers, o);
    for (size_t i = 0; i < readers.size(); ++i)
      std::printf("| start-up of %s, ms; file of %ld bytes | %.2f | |\n", names[i].c_str(), FileSize(files[i]), ms[i]);
    std::printf("| 250 documents / one document | %.2f | about 1 |\n", ms.back() / ms.front());
    if (readers.size() == 3) std::printf("| 250 documents / the catalogue of parts | %.2f | about 1 |\n", ms[2] / ms[1]);
  }
  // less keeps its history in the home directory.
  unlink((HomeDir + "/.lesshst").c_str());
  rmdir(HomeDir.c_str());
  return Failed ? 1 : 0;
}
