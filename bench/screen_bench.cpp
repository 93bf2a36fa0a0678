// The screen benchmark: folio-reader and less on the same text, each in an 80 x 25
// pseudo-terminal, and what each costs the user: the time to the first full screen, the bytes
// that screen takes on the wire, the bytes of a Down and of a PgDn in the middle of the text,
// the peak resident memory, the start-up with the page cache dropped (a cold start) and the
// CPU time of 1,000 Downs. Also the reader stub's size and the start-up of a catalogue of 250
// documents against that of one document. Prints the figures as Markdown tables.
//
//   folio-screen-bench --text FILE --reader R [--stub READER] [--long-text FILE --long-reader R]
//                      [--catalogue R] [--floor PROGRAM] [--runs N] [--memory-runs N]
//                      [--cold-runs N] [--cpu-runs N] [--less PATH] [--term TERM]
//
// R is a reader file packed from FILE (a long text packs into a catalogue of parts, opened at
// its first part), READER the bare folio-reader binary, --catalogue a reader of 250
// documents, --floor the ncurses-floor program (run on FILE, its figures beside folio's). Start-up times are medians of --runs starts, taken in turns; the peak memory the
// median of --memory-runs runs. The cold start (the median of --cold-runs starts, 0 for none)
// needs root, to empty the page cache before each start; the CPU time of the Downs is the
// median of --cpu-runs runs on the long text. Exits non-zero when a program did not show what
// it should.
//
//   folio-screen-bench --text FILE --reader R --arm-reader A --emulator QEMU [--stub READER]
//                      [--arm-stub AARCH64-READER] [--runs N]
//
// is the aarch64 mode instead: A is FILE's reader for aarch64, started as QEMU A; it prints
// the two stubs' sizes and the two readers' start-ups only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// The CPU time of the Downs: 1,000 in all, in stretches that stay inside the first part of the
// long text's catalogue; after each the program gets this long without output before the next.
constexpr int CpuDowns = 1000;
constexpr int CpuDownsPerStretch = 250;
constexpr int QuietAfterCpuDownMs = 3;

struct Options {
  std::string Stub, Text, Reader, LongText, LongReader, Catalogue, Floor;
  // The aarch64 mode: the same document's reader for aarch64, started through the emulator.
  std::string ArmReader, ArmStub, Emulator;
  std::string Less = "/usr/bin/less";
  std::string Term = "xterm-256color";
  int Runs = 21;
  int MemoryRuns = 7;
  int ColdRuns = 5;
  int CpuRuns = 3;
};

struct Figures {
  double StartMs = 0;  // median over the runs
  double FirstScreenBytes = 0;
  double BytesPerDown = 0;
  double BytesPerPgDn = 0;
  double PeakKiB = 0;
  double ColdStartMs = 0;       // median over the cold runs; 0 when not measured
  double CpuMsPer1000Downs = 0;  // median over the CPU runs; 0 when not measured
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
// Why there is no cold start row, when there is none.
std::string ColdStartMissing;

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

// Empties the page cache, as after a reboot: the program, its libraries, the terminal's
// description and the text must then come from the disk again. Only root may; false with the
// reason.
bool DropPageCache(std::string& why) {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot open /proc/sys/vm/drop_caches: ") + std::strerror(errno);
    return false;
  }
  const bool written = write(fd, "3\n", 2) == 2;
  const int error = errno;
  close(fd);
  if (!written) why = std::string("cannot write /proc/sys/vm/drop_caches: ") + std::strerror(error);
  return written;
}

// The cold start-up times: the page cache emptied before every start, the programs in turns,
// no start untimed. Empty, with ColdStartMissing set, when the cache cannot be emptied.
std::vector<double> MedianColdStartMs(const std::vector<Subject>& subjects, const Options& o) {
  std::vector<std::vector<double>> times(subjects.size());
  for (int i = 0; i < o.ColdRuns; ++i)
    for (size_t k = 0; k < subjects.size(); ++k) {
      std::string why;
      if (!DropPageCache(why)) {
        ColdStartMissing = why + " (emptying the page cache needs root)";
        return {};
      }
      times[k].push_back(TimedStart(subjects[k], o));
    }
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  return medians;
}

// The CPU time (user and system) the process has used so far, in ms; -1 when it cannot be
// read. The scheduler's count in /proc/PID/schedstat is in nanoseconds; /proc/PID/stat counts
// the same time in clock ticks (10 ms), too coarse for a few hundred keys, and is the fallback.
// Both programs are single-threaded, so the main thread's time is the process's.
double CpuMs(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid));
  if (FILE* f = std::fopen(path, "r")) {
    unsigned long long ns = 0;
    const bool read = std::fscanf(f, "%llu", &ns) == 1;
    std::fclose(f);
    if (read) return static_cast<double>(ns) / 1e6;
  }
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  char line[1024];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // The command name in parentheses may hold spaces; the fields after it are numbers, utime
  // and stime the 12th and 13th of them.
  const char* end = got ? std::strrchr(line, ')') : nullptr;
  unsigned long long user = 0, system = 0;
  if (end == nullptr ||
      std::sscanf(end + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return -1;
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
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

// Quits (a catalogue from its document back to the menu, then out of it) and checks that the
// program ended cleanly.
void QuitAndEnd(PtySession& s, const Subject& who) {
  SendBytes(s, who.Quit);
  if (who.Catalogue) {
    WaitQuiet(s, QuietAfterKeyMs, LimitMs);
    SendBytes(s, who.Quit);
  }
  const int status = EndSession(s, LimitMs);
  Check(status == 0, who, "ended with status " + std::to_string(status), s);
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
  QuitAndEnd(s, who);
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

// The CPU time of CpuDowns Downs, in ms: stretches of CpuDownsPerStretch from the middle
// line on, each Down waited for until its page shows and the program has been quiet a moment,
// so that every one is read and drawn. The time is taken from the process just before a
// stretch and once it has drawn the last Down of it: the start, the jumps back to the middle
// and quitting are not counted.
double CpuMsOfDowns(const Subject& who, const std::vector<std::string>& lines, const Options& o) {
  PtySession s;
  StartAndSettle(s, who, o);
  if (who.Catalogue) {
    SendBytes(s, "\r");
    Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, 1); }, QuietAfterKeyMs, LimitMs), who,
          "Enter did not open the first document", s);
  }
  double ms = 0;
  for (int done = 0; done < CpuDowns && !Failed; done += CpuDownsPerStretch) {
    int top = who.MiddleTop;
    SendBytes(s, who.GotoKeys);
    Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, top); }, QuietAfterKeyMs, LimitMs), who,
          "no page from line " + std::to_string(top) + " after the jump", s);
    const std::string down = CursorKey(s, 'B');
    const double before = CpuMs(s.Pid());
    for (int i = 0; i < CpuDownsPerStretch && !Failed; ++i) {
      SendBytes(s, down);
      const int want = ++top;
      Check(WaitFor(s, [&] { return ShowsLinesFrom(s, lines, want); }, QuietAfterCpuDownMs, LimitMs), who,
            "no page from line " + std::to_string(want) + " after Down", s);
    }
    WaitQuiet(s, QuietAfterKeyMs, LimitMs);
    const double after = CpuMs(s.Pid());
    Check(before >= 0 && after >= 0, who, "its CPU time cannot be read from /proc", s);
    ms += after - before;
  }
  QuitAndEnd(s, who);
  return ms;
}

// The CPU time of the Downs for each program, the median of the runs, the programs in turns.
std::vector<double> MedianCpuMsOfDowns(const std::vector<Subject>& subjects, const std::vector<std::string>& lines,
                                       const Options& o) {
  std::vector<std::vector<double>> times(subjects.size());
  for (int i = 0; i < o.CpuRuns; ++i)
    for (size_t k = 0; k < subjects.size(); ++k) times[k].push_back(CpuMsOfDowns(subjects[k], lines, o));
  std::vector<double> medians;
  for (const std::vector<double>& t : times) medians.push_back(Median(t));
  return medians;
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
  std::string verdict;
  if (!target.empty()) verdict = ratio <= std::atof(target.c_str() + 2) + 1e-9 ? " met" : " **not met**";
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
  if (folio.ColdStartMs > 0 && less.ColdStartMs > 0)
    Row("cold start to the first full screen, page cache emptied before each, ms (median of " +
            std::to_string(o.ColdRuns) + ")",
        folio.ColdStartMs, less.ColdStartMs, pick(&Figures::ColdStartMs), 2, "");
  Row("bytes for the first screen", folio.FirstScreenBytes, less.FirstScreenBytes, pick(&Figures::FirstScreenBytes), 0,
      "<=1.07");
  Row("bytes per Down (mean of 20)", folio.BytesPerDown, less.BytesPerDown, pick(&Figures::BytesPerDown), 1, "<=0.8");
  Row("bytes per PgDn (mean of 5)", folio.BytesPerPgDn, less.BytesPerPgDn, pick(&Figures::BytesPerPgDn), 1, "<=1.0");
  Row("peak resident memory before quitting, KiB (VmHWM, median of " + std::to_string(o.MemoryRuns) + ")",
      folio.PeakKiB, less.PeakKiB, pick(&Figures::PeakKiB), 0, "<=0.6");
  if (folio.CpuMsPer1000Downs > 0 && less.CpuMsPer1000Downs > 0)
    Row("CPU time of 1,000 Downs (user + system), ms (median of " + std::to_string(o.CpuRuns) + " runs)",
        folio.CpuMsPer1000Downs, less.CpuMsPer1000Downs, nullptr, 1, "<=1.2");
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
    else if (a == "--cold-runs") o.ColdRuns = std::max(0, std::atoi(v.c_str()));
    else if (a == "--cpu-runs") o.CpuRuns = std::max(0, std::atoi(v.c_str()));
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
  if (o.ColdRuns > 0) {
    const std::vector<double> cold = MedianColdStartMs(subjects, o);
    for (size_t i = 0; i < cold.size(); ++i) figures[i].ColdStartMs = cold[i];
  }
  Table(o.Text + " (" + std::to_string(text.size()) + " lines; folio: one document)", figures[0], figures[1],
        figures.size() > 2 ? &figures[2] : nullptr, o);
  if (!ColdStartMissing.empty()) std::printf("\nThe cold start row is left out: %s.\n", ColdStartMissing.c_str());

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
    if (o.CpuRuns > 0) {
      const std::vector<double> cpu = MedianCpuMsOfDowns({longFolioSubject, longLessSubject}, longText, o);
      longFolio.CpuMsPer1000Downs = cpu[0] * 1000.0 / CpuDowns;
      longLess.CpuMsPer1000Downs = cpu[1] * 1000.0 / CpuDowns;
    }
    Table(o.LongText + " (" + std::to_string(longText.size()) +
              " lines; folio: a catalogue of its parts, the figures after the start in the first part)",
          longFolio, longLess, nullptr, o);
  }

  std::printf("\n### The reader\n\n| figure | value | target |\n|---|---:|---|\n");
  if (!o.Stub.empty()) {
    const long stub = FileSize(o.Stub);
    // One static program against musl: the C library, the reader's own language support and
    // terminfo reading inside.
    std::printf("| reader stub on disk (static), bytes | %ld (%.1f KiB) | <= 1048576 (1 MiB)%s; <= 262144 (256 KiB)%s |\n",
                stub, stub / 1024.0, stub >= 0 && stub <= 1048576 ? " met" : " **not met**",
                stub >= 0 && stub <= 262144 ? " met" : " **not met**");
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
