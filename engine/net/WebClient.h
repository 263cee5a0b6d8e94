#pragma once
#include "engine/net/WebRequest.h"
#include "engine/net/WebResponse.h"
#include "engine/net/WebTransport.h"
#include <memory>
#include <optional>
#include <string_view>

namespace engine
{

/// GET with a 3 s time-out, blocking (Get) or answered later (Send, which a browser needs). Addresses
/// other than http:// and https:// are refused without a request (WebError::BadScheme). The
/// transport is chosen once at start-up: the platform's (libcurl, or the browser's fetch) in
/// windowed runs, OfflineTransport in headless ones; tests install their own.
class WebClient
{
public:
    static constexpr double TimeoutSeconds = 3.0;

    /// Fetches `url`; never throws and logs nothing: the caller reports a failure once, with
    /// WebResponse::Message. Addresses with blanks or control characters are refused too.
    WebResponse Get(std::string_view url);
    /// Starts fetching `url`, under the same rules. Every transport but the browser's has the reply
    /// before this returns; in a browser it comes on a later frame.
    WebRequest Send(std::string_view url);

    /// Whether `url` starts with http:// or https:// (scheme compared without case).
    static bool IsAllowedScheme(std::string_view url);

    /// The transport every WebClient uses; null: back to the default on the next request.
    static void SetTransport(std::unique_ptr<WebTransport> transport);
    static WebTransport& Transport();
    /// How many requests reached the transport since start-up (a cache is easy to test with it).
    static int RequestCount();

private:
    /// The refusal of an address that may not be fetched, or nothing when it may.
    static std::optional<WebResponse> Refusal(std::string_view url);
};

} // namespace engine
