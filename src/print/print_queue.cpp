// Print queues through the print service's library, loaded on first use: the default
// destination, readiness, and one raw job.
#include "print/print_queue.h"

#include <cerrno>
#include <cstring>

#include "print/print_service.h"

namespace {

const char* const JobTitle = "folio-reader";

// libcups would otherwise ask for a password on the terminal, over the reader's screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

cups_dest_t* FindQueue(const PrintServiceCalls& cups, const char* name) {
  cups.SetPasswordCB2(NoPassword, nullptr);
  return cups.GetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
}

bool OptionIs(const PrintServiceCalls& cups, const cups_dest_t* dest, const char* option, const char* value) {
  const char* current = cups.GetOption(option, dest->num_options, dest->options);
  return current != nullptr && std::strcmp(current, value) == 0;
}

// Creates the job, sends its one document and finishes it; false with the service's words.
bool SendJob(const PrintServiceCalls& cups, cups_dest_t* dest, cups_dinfo_t* info, const std::string& bytes,
             std::string& failure) {
  int job = 0;
  if (cups.CreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, JobTitle, 0, nullptr) != IPP_STATUS_OK) {
    failure = cups.LastErrorString();
    return false;
  }
  bool sent = cups.StartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, JobTitle, CUPS_FORMAT_RAW, 0, nullptr, 1) ==
              HTTP_STATUS_CONTINUE;
  if (sent) sent = cups.WriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write: that ends the request, so that the
  // connection is free again for the cancel.
  const bool finished = cups.FinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK;
  if (sent && finished) return true;
  failure = cups.LastErrorString();
  // Half a job must not come out of the printer later.
  cups.CancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
  return false;
}

}  // namespace

std::string DefaultPrintQueue() {
  const PrintServiceCalls* cups = PrintService();
  if (cups == nullptr) return "";
  cups_dest_t* dest = FindQueue(*cups, nullptr);
  if (dest == nullptr) return "";
  std::string name = dest->name;
  cups->FreeDests(1, dest);
  return name;
}

bool PrintQueueReady(const std::string& queue) {
  if (queue.empty()) return false;
  const PrintServiceCalls* cups = PrintService();
  if (cups == nullptr) return false;
  cups_dest_t* dest = FindQueue(*cups, queue.c_str());
  if (dest == nullptr) return false;
  // IPP's printer-state 5 is "stopped"; a stopped queue would hold the job, not print it.
  const bool ready = !OptionIs(*cups, dest, "printer-state", "5") &&
                     !OptionIs(*cups, dest, "printer-is-accepting-jobs", "false");
  cups->FreeDests(1, dest);
  return ready;
}

int SendToPrintQueue(const std::string& queue, const std::string& bytes, std::string& failure) {
  failure.clear();
  const PrintServiceCalls* cups = PrintService();
  if (cups == nullptr) {
    failure = "no print service: " + PrintServiceFailure;
    return EIO;
  }
  cups_dest_t* dest = queue.empty() ? nullptr : FindQueue(*cups, queue.c_str());
  if (dest == nullptr) {
    failure = std::string("no such print queue: ") + cups->LastErrorString();
    return EIO;
  }
  cups_dinfo_t* info = cups->CopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  bool sent = false;
  if (info == nullptr)
    failure = cups->LastErrorString();
  else
    sent = SendJob(*cups, dest, info, bytes, failure);
  if (info != nullptr) cups->FreeDestInfo(info);
  cups->FreeDests(1, dest);
  return sent ? 0 : EIO;
}
