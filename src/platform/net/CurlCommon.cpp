#include "platform/net/CurlCommon.h"

#include <mutex>

namespace qvnet::detail {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

GetResult::Failure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return GetResult::Failure::Cancelled;
    case CURLE_OPERATION_TIMEDOUT:
        return GetResult::Failure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return GetResult::Failure::TooLarge;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return GetResult::Failure::Connection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return GetResult::Failure::Certificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return GetResult::Failure::BadUrl;
    default:
        return GetResult::Failure::Other;
    }
}

}  // namespace qvnet::detail
