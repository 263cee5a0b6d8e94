#pragma once
#include "engine/net/WebResponse.h"
#include <string>

namespace engine
{

/// Performs GET requests for WebClient; CurlTransport really does, tests script the replies.
class WebTransport
{
public:
    virtual ~WebTransport() = default;
    /// One blocking GET of an http or https `url` (WebClient has checked the scheme), giving up
    /// after `timeoutSeconds`.
    virtual WebResponse Get(const std::string& url, double timeoutSeconds) = 0;
};

} // namespace engine
