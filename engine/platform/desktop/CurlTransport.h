#pragma once
#include "engine/net/WebTransport.h"

namespace engine
{

/// GET over libcurl: http and https only, also for redirects (at most 3 are followed), no
/// signals, the whole exchange bounded by the time-out.
class CurlTransport final : public WebTransport
{
public:
    WebResponse Get(const std::string& url, double timeoutSeconds) override;
};

} // namespace engine
