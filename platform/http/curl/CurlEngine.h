#pragma once
// The transfer engine on libcurl's multi interface: one worker thread drives every transfer of a
// session. Internal to the HTTP module.

#include <memory>

#include "platform/http/HttpModule.h"

namespace orvane::http::detail {

std::shared_ptr<HttpEngine> createCurlEngine();

}  // namespace orvane::http::detail
