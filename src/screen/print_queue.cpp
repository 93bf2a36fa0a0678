// Print queues through libcups: the default destination, readiness, and one raw job.
#include "screen/print_queue.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const JobTitle = "folio-reader";

// libcups would otherwise ask for a password on the terminal, over the reader's screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

cups_dest_t* FindQueue(const char* name) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  return cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr);
}

bool OptionIs(const cups_dest_t* dest, const char* option, const char* value) {
  const char* current = cupsGetOption(option, dest->num_options, dest->options);
  return current != nullptr && std::strcmp(current, value) == 0;
}

// Creates the job, sends its one document and finishes it; false with the service's words.
bool SendJob(cups_dest_t* dest, cups_dinfo_t* info, const std::string& bytes, std::string& failure) {
  int job = 0;
  if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, JobTitle, 0, nullptr) != IPP_STATUS_OK) {
    failure = cupsLastErrorString();
    return false;
  }
  bool sent = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, JobTitle, CUPS_FORMAT_RAW, 0, nullptr, 1) ==
              HTTP_STATUS_CONTINUE;
  if (sent) sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write: that ends the request, so that the
  // connection is free again for the cancel.
  const bool finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK;
  if (sent && finished) return true;
  failure = cupsLastErrorString();
  // Half a job must not come out of the printer later.
  cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
  return false;
}

}  // namespace

std::string DefaultPrintQueue() {
  cups_dest_t* dest = FindQueue(nullptr);
  if (dest == nullptr) return "";
  std::string name = dest->name;
  cupsFreeDests(1, dest);
  return name;
}

bool PrintQueueReady(const std::string& queue) {
  if (queue.empty()) return false;
  cups_dest_t* dest = FindQueue(queue.c_str());
  if (dest == nullptr) return false;
  // IPP's printer-state 5 is "stopped"; a stopped queue would hold the job, not print it.
  const bool ready =
      !OptionIs(dest, "printer-state", "5") && !OptionIs(dest, "printer-is-accepting-jobs", "false");
  cupsFreeDests(1, dest);
  return ready;
}

int SendToPrintQueue(const std::string& queue, const std::string& bytes, std::string& failure) {
  failure.clear();
  cups_dest_t* dest = queue.empty() ? nullptr : FindQueue(queue.c_str());
  if (dest == nullptr) {
    failure = std::string("no such print queue: ") + cupsLastErrorString();
    return EIO;
  }
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  bool sent = false;
  if (info == nullptr)
    failure = cupsLastErrorString();
  else
    sent = SendJob(dest, info, bytes, failure);
  if (info != nullptr) cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return sent ? 0 : EIO;
}
