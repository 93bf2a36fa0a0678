// A print service of the test's own: a private cupsd listening on a socket inside its own
// temporary directory, with its configuration, spool and queues there too. A socket file of its
// own, not a loopback port: a port found free can be taken by the service of a test running
// beside this one, and its clients would then print there. Every queue prints through a small
// backend that keeps each job's bytes in a file of its own, so that a test can compare each
// job byte for byte and count the jobs. A test whose service cannot be started at all skips,
// with the reason, except under CI, whose scripts install the service: there it fails, so that
// a missing package cannot pass for a green run. Anything that goes wrong later fails.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

struct CupsQueue {
  std::string Name;
  bool Stopped = false;
  bool Accepting = true;
  bool Default = false;
};

// Whether a print service that cannot be started fails the test instead of skipping it.
inline bool PrintServiceRequired() {
  const char* ci = getenv("CI");
  return ci != nullptr && *ci != '\0';
}

class CupsService {
 public:
  CupsService() = default;
  CupsService(const CupsService&) = delete;
  CupsService& operator=(const CupsService&) = delete;
  ~CupsService() { Stop(); }

  // Starts cupsd with these queues. False, with the reason in Failure, when it cannot be
  // started at all.
  bool Start(const std::vector<CupsQueue>& queues) {
    const char* const cupsd = "/usr/sbin/cupsd";
    if (access(cupsd, X_OK) != 0) {
      Failure = "cupsd is not installed (scripts/deps.sh test installs cups-daemon)";
      return false;
    }
    if (!WriteConfiguration(queues) || Dir.Write("cupsd.conf", DaemonConfiguration(), 0644).empty()) {
      Failure = "cannot write the print service's configuration in " + Dir.Path;
      return false;
    }
    if (Launch(cupsd)) return true;
    Failure = "cupsd did not start: " + LogTail();
    return false;
  }

  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    int status = 0;
    waitpid(Pid, &status, 0);
    Pid = -1;
  }

  // The service's socket, the value of CUPS_SERVER for a client of this service.
  std::string Server() const { return Dir.Path + "/cupsd.sock"; }

  // The settings that make a client talk to this service alone, NAME=value each: its address,
  // and a configuration directory of its own, so that no client.conf or lpoptions of the
  // machine's names another server or another default.
  std::vector<std::string> ClientEnvironment() const {
    return {"CUPS_SERVER=" + Server(), "CUPS_SERVERROOT=" + Dir.Path + "/client"};
  }

  // Makes this process a client of the service alone (the settings above, and no default
  // destination named by the environment or the user's own lpoptions).
  void UseInThisProcess() const {
    for (const std::string& setting : ClientEnvironment()) {
      const size_t eq = setting.find('=');
      setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    setenv("HOME", (Dir.Path + "/client").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
  }

  // The jobs that the queue has printed so far, oldest first, each one's bytes.
  std::vector<std::string> Jobs(const std::string& queue) const { return JobFiles(queue, "job-"); }
  // Their titles, in the same order.
  std::vector<std::string> JobTitles(const std::string& queue) const { return JobFiles(queue, "title-"); }

  std::vector<std::string> JobFiles(const std::string& queue, const std::string& prefix) const {
    std::vector<std::pair<long, std::string>> found;
    const std::string dir = JobDirectory(queue);
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0 || name.find('.') != std::string::npos) continue;
        found.emplace_back(std::atol(name.c_str() + prefix.size()), TempDir::Read(dir + "/" + name));
      }
      closedir(d);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> jobs;
    for (auto& job : found) jobs.push_back(std::move(job.second));
    return jobs;
  }

  // Waits until the queue has printed at least `count` jobs; false when it has not within the
  // time-out.
  bool WaitForJobs(const std::string& queue, size_t count, int timeoutMs = 20000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Jobs(queue).size() < count) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Documents that the service has been given, on any queue, printed or not: each stays in its
  // spool.
  size_t ReceivedDocuments() const {
    size_t count = 0;
    if (DIR* d = opendir((Dir.Path + "/spool").c_str())) {
      while (dirent* entry = readdir(d)) count += entry->d_name[0] == 'd';
      closedir(d);
    }
    return count;
  }

  // The end of the service's error log, for a failure's message.
  std::string LogTail() const {
    std::string log = TempDir::Read(Dir.Path + "/error_log") + TempDir::Read(Dir.Path + "/cupsd.out");
    return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
  }

  std::string Failure;
  TempDir Dir;

 private:
  std::string JobDirectory(const std::string& queue) const { return Dir.Path + "/jobs/" + queue; }

  // Whether a service answers on the socket.
  static bool Answers(const std::string& path) {
    sockaddr_un address = {};
    if (path.size() >= sizeof address.sun_path) return false;
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
  }

  std::string DaemonConfiguration() const {
    return "Listen " + Server() +
           "\n"
           "LogLevel info\n"
           "Browsing No\n"
           "WebInterface No\n"
           "DefaultAuthType None\n"
           "<Policy default>\n"
           "<Limit All>\n"
           "Order allow,deny\n"
           "Allow all\n"
           "</Limit>\n"
           "</Policy>\n";
  }

  bool WriteConfiguration(const std::vector<CupsQueue>& queues) {
    const std::string root = Dir.Path;
    for (const char* sub : {"/spool", "/cache", "/state", "/tmp", "/client", "/jobs", "/bin", "/bin/backend"})
      if (mkdir((root + sub).c_str(), 0755) != 0 || chmod((root + sub).c_str(), 0755) != 0) return false;
    // cupsd runs its helpers through its own daemon programs; the backend is ours.
    if (symlink("/usr/lib/cups/daemon", (root + "/bin/daemon").c_str()) != 0) return false;
    Dir.Write("cups-files.conf",
              "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " +
                  root + "/state\nTempDir " + root + "/tmp\nServerBin " + root +
                  "/bin\nDataDir /usr/share/cups\nAccessLog " + root + "/access_log\nErrorLog " + root +
                  "/error_log\nPageLog " + root + "/page_log\n",
              0644);
    // Mode 0700: a backend that others may not run is run as the service's own user, who can
    // reach the job directories.
    Dir.Write("bin/backend/folio-paper",
              "#!/bin/sh\n"
              "# A test printer: each job's bytes into a file of its own, job-ID, and its title\n"
              "# into title-ID.\n"
              "if [ $# -eq 0 ]; then echo 'direct folio-paper \"Unknown\" \"Test paper\"'; exit 0; fi\n"
              "dir=${DEVICE_URI#folio-paper:}\n"
              "printf '%s' \"$3\" > \"$dir/title-$1\"\n"
              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$dir/job-$1.part\" && "
              "mv \"$dir/job-$1.part\" \"$dir/job-$1\"\n",
              0700);
    std::string printers;
    for (const CupsQueue& q : queues) {
      if (mkdir(JobDirectory(q.Name).c_str(), 0755) != 0) return false;
      const std::string tag = q.Default ? "DefaultPrinter" : "Printer";
      printers += "<" + tag + " " + q.Name + ">\nInfo " + q.Name + "\nState " + (q.Stopped ? "Stopped" : "Idle") +
                  "\nAccepting " + (q.Accepting ? "Yes" : "No") + "\nDeviceURI folio-paper:" + JobDirectory(q.Name) +
                  "\n</" + tag + ">\n";
    }
    return !Dir.Write("printers.conf", printers, 0600).empty();
  }

  // Starts cupsd and waits until it answers on its port; false when it ended first.
  bool Launch(const char* cupsd) {
    const std::string conf = Dir.Path + "/cupsd.conf", files = Dir.Path + "/cups-files.conf",
                      out = Dir.Path + "/cupsd.out";
    Pid = fork();
    if (Pid < 0) return false;
    if (Pid == 0) {
      // The service ends with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      const int none = open("/dev/null", O_RDONLY);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      if (none >= 0) dup2(none, STDIN_FILENO);
      execl(cupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return false;
      }
      if (Answers(Server())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    return false;
  }

  pid_t Pid = -1;
};

// Ends the test for a service that could not be started: a skip with the reason, a failure
// under CI. From SetUp, return right after it.
inline void MissingPrintService(const CupsService& service) {
  if (PrintServiceRequired()) FAIL() << "no print service under CI: " << service.Failure;
  GTEST_SKIP() << "no print service for this test: " << service.Failure;
}
