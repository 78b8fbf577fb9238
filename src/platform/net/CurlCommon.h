#pragma once
// What the transfers over libcurl share: the library's one-time set-up and how a
// failed transfer's code reads.
#include "platform/net/HttpGet.h"

#include <curl/curl.h>

namespace qvnet::detail {

// curl_global_init is not thread-safe itself; every transfer, on whatever thread,
// passes here first.
void initialiseCurlOnce();

GetResult::Failure failureOf(CURLcode code);

}  // namespace qvnet::detail
