// The print service's library, libcups, loaded the first time a print queue is needed
// instead of linked: a reader then starts, shows its documents and prints to devices and
// files on a machine that lacks the library. Where it cannot be loaded, no queue is ready
// and there is no default destination.
#pragma once

// The library's types and constants only; none of its code is linked.
#include <cups/cups.h>

#include <string>

constexpr const char* PrintServiceLibrary = "libcups.so.2";

// The library's calls that the printer makes.
struct PrintServiceCalls {
  void (*SetPasswordCB2)(cups_password_cb2_t callback, void* userData);
  cups_dest_t* (*GetNamedDest)(http_t* http, const char* name, const char* instance);
  const char* (*GetOption)(const char* name, int optionCount, cups_option_t* options);
  void (*FreeDests)(int destCount, cups_dest_t* dests);
  cups_dinfo_t* (*CopyDestInfo)(http_t* http, cups_dest_t* dest);
  void (*FreeDestInfo)(cups_dinfo_t* info);
  ipp_status_t (*CreateDestJob)(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int* job, const char* title,
                                int optionCount, cups_option_t* options);
  http_status_t (*StartDestDocument)(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int job,
                                     const char* documentName, const char* format, int optionCount,
                                     cups_option_t* options, int lastDocument);
  http_status_t (*WriteRequestData)(http_t* http, const char* buffer, size_t length);
  ipp_status_t (*FinishDestDocument)(http_t* http, cups_dest_t* dest, cups_dinfo_t* info);
  ipp_status_t (*CancelDestJob)(http_t* http, cups_dest_t* dest, int job);
  const char* (*LastErrorString)();
};

// The library's calls, PrintServiceLibrary being loaded on the first use; nullptr when it
// cannot be loaded, and from then on without trying again. The reason is in
// PrintServiceFailure.
const PrintServiceCalls* PrintService();

// Loads the library of this name in place of the one in use and resolves every call;
// nullptr, with the reason in PrintServiceFailure, when it cannot be loaded or lacks a
// call. PrintService() answers with the result from then on.
const PrintServiceCalls* LoadPrintService(const char* library);

extern std::string PrintServiceFailure;
