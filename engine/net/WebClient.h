#pragma once
#include "engine/net/WebResponse.h"
#include "engine/net/WebTransport.h"
#include <memory>
#include <string_view>

namespace engine
{

/// One blocking GET with a 3 s time-out, on the calling thread. Addresses other than http:// and
/// https:// are refused without a request (WebError::BadScheme). The transport is chosen once at
/// start-up: libcurl in windowed runs, OfflineTransport in headless ones; tests install their own.
class WebClient
{
public:
    static constexpr double TimeoutSeconds = 3.0;

    /// Fetches `url`; never throws and logs nothing: the caller reports a failure once, with
    /// WebResponse::Message. Addresses with blanks or control characters are refused too.
    WebResponse Get(std::string_view url);

    /// Whether `url` starts with http:// or https:// (scheme compared without case).
    static bool IsAllowedScheme(std::string_view url);

    /// The transport every WebClient uses; null: back to the default on the next request.
    static void SetTransport(std::unique_ptr<WebTransport> transport);
    static WebTransport& Transport();
    /// How many requests reached the transport since start-up (a cache is easy to test with it).
    static int RequestCount();
};

} // namespace engine
