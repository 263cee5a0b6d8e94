#pragma once
#include "engine/net/WebTransport.h"

namespace engine
{

/// GET through the browser's fetch, answered from the page's event loop between frames. What the
/// browser refuses (a cross-origin reply without permission, mixed content, a blocked address) is a
/// failure like any other: WebError::NoNetwork. The time-out aborts the request; replies over 4 MB
/// fail. Redirects are the browser's to follow (http and https only).
class FetchTransport final : public WebTransport
{
public:
    /// A page cannot wait for the network inside a frame: fails at once (use Send).
    WebResponse Get(const std::string& url, double timeoutSeconds) override;
    void Send(const std::string& url, double timeoutSeconds,
              const std::shared_ptr<WebRequest::Reply>& reply) override;
};

} // namespace engine
