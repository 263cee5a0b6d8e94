#pragma once
#include "engine/net/WebResponse.h"
#include <memory>

namespace engine
{

/// A GET under way (WebClient::Send). Transports that can block answer before Send returns; a
/// browser's cannot and answers on a later frame, so callers wait for IsDone, in a routine:
/// `co_await WaitUntil{[&] { return request.IsDone(); }}`.
class WebRequest
{
public:
    /// Where the transport puts the reply. Shared with the transport, so that a request dropped
    /// before its reply came is never written after it is gone.
    struct Reply
    {
        bool Done = false;
        WebResponse Response;
    };

    /// A request that never started: done, with no reply.
    WebRequest();
    explicit WebRequest(std::shared_ptr<Reply> reply) : m_Reply(std::move(reply)) {}

    bool IsDone() const { return m_Reply->Done; }
    /// The reply or the failure; meaningful once IsDone.
    const WebResponse& Response() const { return m_Reply->Response; }

private:
    std::shared_ptr<Reply> m_Reply;
};

} // namespace engine
