#include "platform/cups_on_demand.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace vx {

namespace {

void* Library() {
  static void* const library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  return library;
}

// The function `name` of libcups, or null when there is none to be had.
template <typename Function>
Function Find(const char* name) {
  void* library = Library();
  return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

}  // namespace

bool CupsLoaded() { return Library() != nullptr; }

}  // namespace vx

// Each function has the prototype of <cups/cups.h> (the compiler holds the
// two to each other) and hands the call on, or returns `fallback` without
// libcups: a null pointer, no connection, an empty text where a caller
// builds a message of it, an error status.
// (`params` and `args` are parenthesised lists already.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VX_CUPS_CALL(type, name, params, args, fallback)          \
  extern "C" type name params {                                   \
    static const auto function = vx::Find<type(*) params>(#name); \
    if (!function) return fallback;                               \
    return function args;                                         \
  }
// NOLINTEND(bugprone-macro-parentheses)

VX_CUPS_CALL(int, cupsAddOption,
             (const char* name, const char* value, int num_options, cups_option_t** options),
             (name, value, num_options, options), num_options)
VX_CUPS_CALL(ipp_status_t, cupsCancelJob2, (http_t * http, const char* name, int job_id, int purge),
             (http, name, job_id, purge), IPP_STATUS_ERROR_INTERNAL)
VX_CUPS_CALL(int, cupsCreateJob,
             (http_t * http, const char* name, const char* title, int num_options,
              cups_option_t* options),
             (http, name, title, num_options, options), 0)
VX_CUPS_CALL(ipp_t*, cupsDoRequest, (http_t * http, ipp_t* request, const char* resource),
             (http, request, resource), nullptr)
VX_CUPS_CALL(http_encryption_t, cupsEncryption, (void), (), HTTP_ENCRYPTION_IF_REQUESTED)
VX_CUPS_CALL(ipp_status_t, cupsFinishDocument, (http_t * http, const char* name), (http, name),
             IPP_STATUS_ERROR_INTERNAL)
VX_CUPS_CALL(void, cupsFreeOptions, (int num_options, cups_option_t* options),
             (num_options, options), void())
VX_CUPS_CALL(const char*, cupsGetDefault2, (http_t * http), (http), nullptr)
VX_CUPS_CALL(http_status_t, cupsGetFd, (http_t * http, const char* resource, int fd),
             (http, resource, fd), HTTP_STATUS_ERROR)
VX_CUPS_CALL(ipp_status_t, cupsLastError, (void), (), IPP_STATUS_ERROR_INTERNAL)
VX_CUPS_CALL(const char*, cupsLastErrorString, (void), (), "libcups.so.2 cannot be loaded")
VX_CUPS_CALL(const char*, cupsServer, (void), (), "")
VX_CUPS_CALL(void, cupsSetPasswordCB2, (cups_password_cb2_t cb, void* user_data), (cb, user_data),
             void())
VX_CUPS_CALL(http_status_t, cupsStartDocument,
             (http_t * http, const char* name, int job_id, const char* docname, const char* format,
              int last_document),
             (http, name, job_id, docname, format, last_document), HTTP_STATUS_ERROR)
VX_CUPS_CALL(http_status_t, cupsWriteRequestData,
             (http_t * http, const char* buffer, size_t length), (http, buffer, length),
             HTTP_STATUS_ERROR)
VX_CUPS_CALL(http_uri_status_t, httpAssembleURI,
             (http_uri_coding_t encoding, char* uri, int urilen, const char* scheme,
              const char* username, const char* host, int port, const char* resource),
             (encoding, uri, urilen, scheme, username, host, port, resource),
             HTTP_URI_STATUS_BAD_ARGUMENTS)
VX_CUPS_CALL(void, httpClose, (http_t * http), (http), void())
VX_CUPS_CALL(http_t*, httpConnect2,
             (const char* host, int port, http_addrlist_t* addrlist, int family,
              http_encryption_t encryption, int blocking, int msec, int* cancel),
             (host, port, addrlist, family, encryption, blocking, msec, cancel), nullptr)
VX_CUPS_CALL(void, httpInitialize, (void), (), void())
VX_CUPS_CALL(void, httpSetTimeout,
             (http_t * http, double timeout, http_timeout_cb_t cb, void* user_data),
             (http, timeout, cb, user_data), void())
VX_CUPS_CALL(ipp_attribute_t*, ippAddString,
             (ipp_t * ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
              const char* language, const char* value),
             (ipp, group, value_tag, name, language, value), nullptr)
VX_CUPS_CALL(ipp_attribute_t*, ippAddStrings,
             (ipp_t * ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, int num_values,
              const char* language, const char* const* values),
             (ipp, group, value_tag, name, num_values, language, values), nullptr)
VX_CUPS_CALL(void, ippDelete, (ipp_t * ipp), (ipp), void())
VX_CUPS_CALL(ipp_attribute_t*, ippFindAttribute,
             (ipp_t * ipp, const char* name, ipp_tag_t value_tag), (ipp, name, value_tag), nullptr)
VX_CUPS_CALL(int, ippGetBoolean, (ipp_attribute_t * attr, int element), (attr, element), 0)
VX_CUPS_CALL(int, ippGetCount, (ipp_attribute_t * attr), (attr), 0)
VX_CUPS_CALL(int, ippGetInteger, (ipp_attribute_t * attr, int element), (attr, element), 0)
VX_CUPS_CALL(ipp_status_t, ippGetStatusCode, (ipp_t * ipp), (ipp), IPP_STATUS_ERROR_INTERNAL)
VX_CUPS_CALL(const char*, ippGetString,
             (ipp_attribute_t * attr, int element, const char** language),
             (attr, element, language), nullptr)
VX_CUPS_CALL(ipp_t*, ippNewRequest, (ipp_op_t op), (op), nullptr)
VX_CUPS_CALL(int, ippPort, (void), (), 631)

// The one call with a variable argument list: its resource is formatted
// here and handed to httpAssembleURI.
extern "C" http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen,
                                              const char* scheme, const char* username,
                                              const char* host, int port, const char* resourcef,
                                              ...) {
  char resource[1024];
  va_list ap;
  va_start(ap, resourcef);
  const int length = std::vsnprintf(resource, sizeof resource, resourcef, ap);
  va_end(ap);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof resource)
    return HTTP_URI_STATUS_BAD_RESOURCE;
  return httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}
