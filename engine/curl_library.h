#pragma once
// libcurl, loaded at the first call that needs it rather than with the
// program: its tree of TLS, LDAP, SSH and Kerberos libraries is about two
// dozen shared libraries whose loading and binding cost every start about
// 4 ms, and most runs of the headless programs (the robot above all) never
// make a request. The calls mirror libcurl's own; until the library is loaded
// each answers as libcurl does for a failure (a null handle, CURLE_FAILED_INIT,
// CURLUE_OUT_OF_MEMORY), and the first failed load is written to the log once.

#include <curl/curl.h>

#include <cstddef>

namespace engine::curl {

// Loads libcurl once (any thread); false when it could not be loaded.
bool Load();

CURLcode global_init(long flags);
CURL* easy_init();
void easy_cleanup(CURL* handle);
CURLcode easy_perform(CURL* handle);
const char* easy_strerror(CURLcode code);
void free(void* p);
curl_slist* slist_append(curl_slist* list, const char* s);
void slist_free_all(curl_slist* list);
CURLU* url();
void url_cleanup(CURLU* handle);
CURLUcode url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags);
CURLUcode url_get(const CURLU* handle, CURLUPart what, char** part, unsigned int flags);
curl_mime* mime_init(CURL* handle);
void mime_free(curl_mime* mime);
curl_mimepart* mime_addpart(curl_mime* mime);
CURLcode mime_name(curl_mimepart* part, const char* name);
CURLcode mime_data(curl_mimepart* part, const char* data, std::size_t size);
CURLcode mime_filename(curl_mimepart* part, const char* name);
CURLcode mime_type(curl_mimepart* part, const char* type);

namespace detail {
using SetoptFn = CURLcode (*)(CURL*, CURLoption, ...);
using GetinfoFn = CURLcode (*)(CURL*, CURLINFO, ...);
SetoptFn Setopt();
GetinfoFn Getinfo();
}  // namespace detail

// One option value, passed on as libcurl's variadic call takes it.
template <class T>
CURLcode easy_setopt(CURL* handle, CURLoption option, T value) {
    detail::SetoptFn f = detail::Setopt();
    return f != nullptr ? f(handle, option, value) : CURLE_FAILED_INIT;
}

template <class T>
CURLcode easy_getinfo(CURL* handle, CURLINFO info, T* out) {
    detail::GetinfoFn f = detail::Getinfo();
    return f != nullptr ? f(handle, info, out) : CURLE_FAILED_INIT;
}

}  // namespace engine::curl
