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
    if (auto it = m_Replies.find(url); it != m_Replies.end()) return it->second;
    WebResponse response;
    response.Error = WebError::NoNetwork;
    response.Message = "no scripted reply";
    return response;
}

} // namespace engine
