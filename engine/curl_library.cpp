/*
 * Reaches libcurl through a table of function pointers filled at run time. Whichever wrapper is
 * called first makes Get() run LoadApi, which opens the library and binds the symbols; the table
 * counts as loaded only when all of them were found. Most wrappers go through Forward or Run,
 * which choose between the bound function and a fixed failure. Setopt and Getinfo hand out the
 * variadic pointers themselves, for the header's templates to call.
 */
#include "engine/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/log_console.h"

namespace engine::curl {

namespace {

// The library's run-time name (its soname): the one the development package's
// link would have recorded.
constexpr const char* kLibrary = "libcurl.so.4";

// dlsym returns untyped addresses, so the compiler cannot check these signatures against the
// library: each must match libcurl's own declaration exactly. The pointers may be called only when
// loaded is true.
struct Api {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    detail::SetoptFn easy_setopt = nullptr;
    detail::GetinfoFn easy_getinfo = nullptr;
    void (*free)(void*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU*) = nullptr;
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
    curl_mime* (*mime_init)(CURL*) = nullptr;
    void (*mime_free)(curl_mime*) = nullptr;
    curl_mimepart* (*mime_addpart)(curl_mime*) = nullptr;
    CURLcode (*mime_name)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_data)(curl_mimepart*, const char*, std::size_t) = nullptr;
    CURLcode (*mime_filename)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_type)(curl_mimepart*, const char*) = nullptr;
    bool loaded = false;
};

template <class F>
bool Bind(void* lib, const char* name, F& out, std::string& missing) {
    // F is deduced from the field passed in, so the address takes that field's type.
    out = reinterpret_cast<F>(dlsym(lib, name));
    // Only the first absent symbol is kept. If curl_mime_init and curl_mime_type are both absent,
    // the log names curl_mime_init.
    if (out == nullptr && missing.empty()) missing = name;
    return out != nullptr;
}

// RTLD_NOW makes unresolved references fail here, where they can be logged, instead of in the
// middle of a request. RTLD_LOCAL keeps the library's symbols from resolving references in objects
// loaded later.
Api LoadApi() {
    Api api;
    // Never closed: handles and callbacks of it may live until the process ends.
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        LogConsole::Write(LogType::Error, std::string("web requests are off: ") + (why != nullptr ? why : kLibrary));
        return api;
    }
    std::string missing;
    Bind(lib, "curl_global_init", api.global_init, missing);
    Bind(lib, "curl_easy_init", api.easy_init, missing);
    Bind(lib, "curl_easy_cleanup", api.easy_cleanup, missing);
    Bind(lib, "curl_easy_perform", api.easy_perform, missing);
    Bind(lib, "curl_easy_strerror", api.easy_strerror, missing);
    Bind(lib, "curl_easy_setopt", api.easy_setopt, missing);
    Bind(lib, "curl_easy_getinfo", api.easy_getinfo, missing);
    Bind(lib, "curl_free", api.free, missing);
    Bind(lib, "curl_slist_append", api.slist_append, missing);
    Bind(lib, "curl_slist_free_all", api.slist_free_all, missing);
    Bind(lib, "curl_url", api.url, missing);
    Bind(lib, "curl_url_cleanup", api.url_cleanup, missing);
    Bind(lib, "curl_url_set", api.url_set, missing);
    Bind(lib, "curl_url_get", api.url_get, missing);
    Bind(lib, "curl_mime_init", api.mime_init, missing);
    Bind(lib, "curl_mime_free", api.mime_free, missing);
    Bind(lib, "curl_mime_addpart", api.mime_addpart, missing);
    Bind(lib, "curl_mime_name", api.mime_name, missing);
    Bind(lib, "curl_mime_data", api.mime_data, missing);
    Bind(lib, "curl_mime_filename", api.mime_filename, missing);
    Bind(lib, "curl_mime_type", api.mime_type, missing);
    if (!missing.empty()) {
        // A library without one of the calls is not the one built against:
        // nothing of it is used.
        LogConsole::Write(LogType::Error, std::string("web requests are off: ") + kLibrary + " has no " + missing);
        // A fresh table drops the pointers already bound and leaves loaded false.
        return Api{};
    }
    api.loaded = true;
    return api;
}

// Threads that arrive during the first load wait in call_once until the table is complete. After
// that it is only read, so no lock is needed. A load that failed is kept as well: it is not tried
// again, and its error is logged once.
const Api& Get() {
    static std::once_flag once;
    static Api api;
    std::call_once(once, [] { api = LoadApi(); });
    return api;
}

// The call when the library is loaded, else libcurl's answer for a failure
// (Run: for a call without an answer).
template <class F, class R, class... A>
R Forward(F Api::*fn, R failed, A... args) {
    // fn selects a field of the table, so the load happens before the pointer is read. Without the
    // library, global_init returns CURLE_FAILED_INIT and no pointer is called.
    const Api& a = Get();
    return a.loaded ? (a.*fn)(args...) : failed;
}

template <class F, class... A>
void Run(F Api::*fn, A... args) {
    // Dropping the call leaks nothing: without the library the creating wrappers returned null, so
    // there is nothing to release.
    const Api& a = Get();
    if (a.loaded) (a.*fn)(args...);
}

}  // namespace

bool Load() { return Get().loaded; }

CURLcode global_init(long flags) { return Forward(&Api::global_init, CURLE_FAILED_INIT, flags); }
// The cast fixes R as CURL*. A bare nullptr would deduce std::nullptr_t, which cannot hold the
// handle the real call returns.
CURL* easy_init() { return Forward(&Api::easy_init, static_cast<CURL*>(nullptr)); }
void easy_cleanup(CURL* handle) { Run(&Api::easy_cleanup, handle); }
CURLcode easy_perform(CURL* handle) { return Forward(&Api::easy_perform, CURLE_FAILED_INIT, handle); }
const char* easy_strerror(CURLcode code) {
    return Forward(&Api::easy_strerror, static_cast<const char*>("libcurl is not loaded"), code);
}
void free(void* p) { Run(&Api::free, p); }
// Null means failure, and libcurl then leaves the old list alive. Keep the old pointer until the
// result is checked, or the list can no longer be freed.
curl_slist* slist_append(curl_slist* list, const char* s) {
    return Forward(&Api::slist_append, static_cast<curl_slist*>(nullptr), list, s);
}
void slist_free_all(curl_slist* list) { Run(&Api::slist_free_all, list); }
CURLU* url() { return Forward(&Api::url, static_cast<CURLU*>(nullptr)); }
void url_cleanup(CURLU* handle) { Run(&Api::url_cleanup, handle); }
// The URL calls report through their own enum, CURLUcode, so CURLE_FAILED_INIT does not fit here.
CURLUcode url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
    return Forward(&Api::url_set, CURLUE_OUT_OF_MEMORY, handle, what, part, flags);
}
// Without the library *part is left untouched, so check the code before reading it. A string
// obtained on success is released with this namespace's free.
CURLUcode url_get(const CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
    return Forward(&Api::url_get, CURLUE_OUT_OF_MEMORY, handle, what, part, flags);
}
curl_mime* mime_init(CURL* handle) { return Forward(&Api::mime_init, static_cast<curl_mime*>(nullptr), handle); }
void mime_free(curl_mime* mime) { Run(&Api::mime_free, mime); }
curl_mimepart* mime_addpart(curl_mime* mime) {
    return Forward(&Api::mime_addpart, static_cast<curl_mimepart*>(nullptr), mime);
}
CURLcode mime_name(curl_mimepart* part, const char* name) {
    return Forward(&Api::mime_name, CURLE_FAILED_INIT, part, name);
}
CURLcode mime_data(curl_mimepart* part, const char* data, std::size_t size) {
    return Forward(&Api::mime_data, CURLE_FAILED_INIT, part, data, size);
}
CURLcode mime_filename(curl_mimepart* part, const char* name) {
    return Forward(&Api::mime_filename, CURLE_FAILED_INIT, part, name);
}
CURLcode mime_type(curl_mimepart* part, const char* type) {
    return Forward(&Api::mime_type, CURLE_FAILED_INIT, part, type);
}

namespace detail {
// The caller's argument reaches a variadic function without conversion to the option's type, so it
// must already have the type libcurl expects: a numeric option needs 1L, not 1.
SetoptFn Setopt() {
    const Api& a = Get();
    return a.loaded ? a.easy_setopt : nullptr;
}
GetinfoFn Getinfo() {
    const Api& a = Get();
    return a.loaded ? a.easy_getinfo : nullptr;
}
}  // namespace detail

}  // namespace engine::curl
