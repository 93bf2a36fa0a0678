// Loading the print service's library and resolving its calls.
#include "print/print_service.h"

#include <dlfcn.h>

#include <type_traits>

namespace {

// The calls as declared here must be the calls as the library's header declares them: a
// call through a pointer of another type would pass its arguments wrongly. The header's
// declarations are only looked at here, never called, so nothing of the library is linked.
template <typename Declared, typename Library>
constexpr bool SameCall = std::is_same_v<Declared, Library>;
static_assert(SameCall<decltype(PrintServiceCalls::SetPasswordCB2), decltype(&cupsSetPasswordCB2)>);
static_assert(SameCall<decltype(PrintServiceCalls::GetNamedDest), decltype(&cupsGetNamedDest)>);
static_assert(SameCall<decltype(PrintServiceCalls::GetOption), decltype(&cupsGetOption)>);
static_assert(SameCall<decltype(PrintServiceCalls::FreeDests), decltype(&cupsFreeDests)>);
static_assert(SameCall<decltype(PrintServiceCalls::CopyDestInfo), decltype(&cupsCopyDestInfo)>);
static_assert(SameCall<decltype(PrintServiceCalls::FreeDestInfo), decltype(&cupsFreeDestInfo)>);
static_assert(SameCall<decltype(PrintServiceCalls::CreateDestJob), decltype(&cupsCreateDestJob)>);
static_assert(SameCall<decltype(PrintServiceCalls::StartDestDocument), decltype(&cupsStartDestDocument)>);
static_assert(SameCall<decltype(PrintServiceCalls::WriteRequestData), decltype(&cupsWriteRequestData)>);
static_assert(SameCall<decltype(PrintServiceCalls::FinishDestDocument), decltype(&cupsFinishDestDocument)>);
static_assert(SameCall<decltype(PrintServiceCalls::CancelDestJob), decltype(&cupsCancelDestJob)>);
static_assert(SameCall<decltype(PrintServiceCalls::LastErrorString), decltype(&cupsLastErrorString)>);

const PrintServiceCalls* InUse = nullptr;
bool LoadTried = false;

#ifndef FOLIO_STATIC_READER
PrintServiceCalls Calls = {};

template <typename Call>
bool Resolve(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

bool ResolveAll(void* library, PrintServiceCalls& calls) {
  return Resolve(library, "cupsSetPasswordCB2", calls.SetPasswordCB2) &&
         Resolve(library, "cupsGetNamedDest", calls.GetNamedDest) &&
         Resolve(library, "cupsGetOption", calls.GetOption) && Resolve(library, "cupsFreeDests", calls.FreeDests) &&
         Resolve(library, "cupsCopyDestInfo", calls.CopyDestInfo) &&
         Resolve(library, "cupsFreeDestInfo", calls.FreeDestInfo) &&
         Resolve(library, "cupsCreateDestJob", calls.CreateDestJob) &&
         Resolve(library, "cupsStartDestDocument", calls.StartDestDocument) &&
         Resolve(library, "cupsWriteRequestData", calls.WriteRequestData) &&
         Resolve(library, "cupsFinishDestDocument", calls.FinishDestDocument) &&
         Resolve(library, "cupsCancelDestJob", calls.CancelDestJob) &&
         Resolve(library, "cupsLastErrorString", calls.LastErrorString);
}

std::string LastLoadError(const char* library) {
  const char* error = dlerror();
  return error != nullptr ? error : std::string(library) + " cannot be loaded";
}
#endif

}  // namespace

std::string PrintServiceFailure;

const PrintServiceCalls* LoadPrintService(const char* library) {
  LoadTried = true;
  InUse = nullptr;
  PrintServiceFailure.clear();
#ifdef FOLIO_STATIC_READER
  // A static program cannot take in a shared library safely: the library would need the
  // very C library that the program was linked with, which the machine may not have.
  PrintServiceFailure = std::string(library) + " is not loaded by a statically linked reader";
  return nullptr;
#else
  dlerror();  // an earlier failure's words must not stand for this one's
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    PrintServiceFailure = LastLoadError(library);
    return nullptr;
  }
  PrintServiceCalls calls = {};
  if (!ResolveAll(handle, calls)) {
    PrintServiceFailure = LastLoadError(library);
    dlclose(handle);  // none of its calls has been made
    return nullptr;
  }
  // A library once loaded stays loaded, even when another takes its place: its calls may
  // have left state behind that its own code still refers to.
  Calls = calls;
  InUse = &Calls;
  return InUse;
#endif
}

const PrintServiceCalls* PrintService() {
  if (!LoadTried) LoadPrintService(PrintServiceLibrary);
  return InUse;
}
