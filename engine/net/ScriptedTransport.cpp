/*
 * Answers requests from a table of replies set beforehand, keyed by the exact address. In deferred
 * mode Send only records the request and holds its reply; Deliver fills in the held ones.
 */
#include "engine/net/ScriptedTransport.h"

namespace engine
{

void ScriptedTransport::SetBody(const std::string& url, std::string body)
{
    WebResponse response;
    response.Status = 200;
    response.Body = std::move(body);
    m_Replies[url] = std::move(response);
}

WebResponse ScriptedTransport::Get(const std::string& url, double)
{
    m_Requests.push_back(url);
    return Answer(url);
}

WebResponse ScriptedTransport::Answer(const std::string& url) const
{
    if (auto it = m_Replies.find(url); it != m_Replies.end()) return it->second;
    WebResponse response;
    response.Error = WebError::NoNetwork;
    response.Message = "no scripted reply";
    return response;
}

void ScriptedTransport::Send(const std::string& url, double timeoutSeconds,
                             const std::shared_ptr<WebRequest::Reply>& reply)
{
    if (!m_Deferred) return WebTransport::Send(url, timeoutSeconds, reply);
    m_Requests.push_back(url);
    m_Held.emplace_back(url, reply);
}

int ScriptedTransport::Deliver()
{
    // Taken out first, so m_Held is already empty while the replies are filled in.
    const auto held = std::move(m_Held);
    m_Held.clear();
    for (const auto& [url, reply] : held)
    {
        // Looked up now, so a reply set after Send but before Deliver still counts.
        reply->Response = Answer(url);
        reply->Done = true;
    }
    return static_cast<int>(held.size());
}

} // namespace engine
