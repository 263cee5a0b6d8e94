#pragma once
#include "engine/net/WebTransport.h"
#include <map>
#include <string>
#include <vector>

namespace engine
{

/// Canned replies by address, for tests; unknown addresses fail with WebError::NoNetwork.
/// Records every address asked for.
class ScriptedTransport final : public WebTransport
{
public:
    void SetReply(const std::string& url, WebResponse response) { m_Replies[url] = std::move(response); }
    /// A 200 reply with `body`.
    void SetBody(const std::string& url, std::string body);

    WebResponse Get(const std::string& url, double timeoutSeconds) override;

    const std::vector<std::string>& Requests() const { return m_Requests; }

private:
    std::map<std::string, WebResponse> m_Replies;
    std::vector<std::string> m_Requests;
};

} // namespace engine
