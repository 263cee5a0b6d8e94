#pragma once
#include "engine/net/WebTransport.h"
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

/// Canned replies by address, for tests; unknown addresses fail with WebError::NoNetwork.
/// Records every address asked for. Deferred, it answers Send only on Deliver, as a browser
/// answers on a later frame.
class ScriptedTransport final : public WebTransport
{
public:
    void SetReply(const std::string& url, WebResponse response) { m_Replies[url] = std::move(response); }
    /// A 200 reply with `body`.
    void SetBody(const std::string& url, std::string body);

    WebResponse Get(const std::string& url, double timeoutSeconds) override;
    void Send(const std::string& url, double timeoutSeconds,
              const std::shared_ptr<WebRequest::Reply>& reply) override;

    /// Holds the replies to Send until Deliver.
    void SetDeferred(bool deferred) { m_Deferred = deferred; }
    /// Answers every held request; how many there were.
    int Deliver();

    const std::vector<std::string>& Requests() const { return m_Requests; }

private:
    WebResponse Answer(const std::string& url) const;

    std::map<std::string, WebResponse> m_Replies;
    std::vector<std::string> m_Requests;
    bool m_Deferred = false;
    std::vector<std::pair<std::string, std::shared_ptr<WebRequest::Reply>>> m_Held;
};

} // namespace engine
