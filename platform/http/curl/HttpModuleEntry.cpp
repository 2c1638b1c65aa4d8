// The entry point of orvane-http.so: the transfer engine and the URL parser on libcurl.
#include "platform/http/HttpModule.h"
#include "platform/http/curl/CurlEngine.h"
#include "platform/http/curl/CurlUrl.h"

extern "C" __attribute__((visibility("default"))) const orvane::http::detail::HttpModule*
orvane_http() {
    static const orvane::http::detail::HttpModule module{&orvane::http::detail::parseUrlWithCurl,
                                                         &orvane::http::detail::createCurlEngine};
    return &module;
}
