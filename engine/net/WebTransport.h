#pragma once
#include "engine/net/WebRequest.h"
#include "engine/net/WebResponse.h"
#include <memory>
#include <string>

namespace engine
{

/// Performs GET requests for WebClient; CurlTransport and the browser's fetch really do, tests
/// script the replies.
class WebTransport
{
public:
    virtual ~WebTransport() = default;
    /// One blocking GET of an http or https `url` (WebClient has checked the scheme), giving up
    /// after `timeoutSeconds`. A transport that cannot block (the browser's) fails at once.
    virtual WebResponse Get(const std::string& url, double timeoutSeconds) = 0;
    /// Starts a GET whose outcome goes into `reply` once it is known. The default answers at once
    /// through Get; the browser's transport answers from the page's event loop, between frames.
    virtual void Send(const std::string& url, double timeoutSeconds,
                      const std::shared_ptr<WebRequest::Reply>& reply)
    {
        reply->Response = Get(url, timeoutSeconds);
        reply->Done = true;
    }
};

} // namespace engine
