#pragma once

namespace engine
{

/// Why a web request brought no reply.
enum class WebError
{
    None,
    /// Only http and https addresses are fetched.
    BadScheme,
    /// The host could not be resolved or reached, or the connection was refused or dropped.
    NoNetwork,
    Timeout,
    /// Anything else the transport reported (a malformed address, a broken reply...).
    Failed,
};

/// "none", "bad scheme", "no network", "timeout" or "failed".
const char* WebErrorName(WebError error);

} // namespace engine
