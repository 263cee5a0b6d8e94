/*
 * Runs GET requests through the page's script without blocking. Send gives each request a number,
 * files a weak reference to its reply under it and starts the fetch. The script later calls
 * goalrush_fetch_done with that number, which takes the entry out, fills in the response and marks
 * it done.
 */
#include "engine/platform/web/FetchTransport.h"
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <string>
#include <unordered_map>

extern "C" void goalrush_fetch(int id, const char* address, int timeoutMs, int maxBytes);

namespace engine
{

namespace
{
// The TooLarge message below spells this limit out as 4 MB, so the two must change together.
constexpr int MaxBodyBytes = 4 * 1024 * 1024;

/// How the page's code reports an outcome (goalrush_fetch in library.js).
enum class Outcome : int
{
    // The script reports these as plain numbers, so the values must match its own.
    Reply = 0,
    Refused = 1,
    Timeout = 2,
    TooLarge = 3,
    Failed = 4,
};

/// Requests under way, by the number the page's code knows them by. A reply whose request was
/// dropped meanwhile finds nothing to fill.
std::unordered_map<int, std::weak_ptr<WebRequest::Reply>>& Pending()
{
    static std::unordered_map<int, std::weak_ptr<WebRequest::Reply>> pending;
    return pending;
}
int g_NextId = 1;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void goalrush_fetch_done(int id, int outcome, int status, const char* body,
                                                         int length)
{
    auto it = Pending().find(id);
    if (it == Pending().end()) return;
    const std::shared_ptr<WebRequest::Reply> reply = it->second.lock();
    // Erased before the reply is checked, so a dropped request leaves no entry behind and a second
    // report for the same number is ignored.
    Pending().erase(it);
    if (!reply) return;
    WebResponse& response = reply->Response;
    response.Status = status;
    switch (static_cast<Outcome>(outcome))
    {
    case Outcome::Reply:
        // Copied by length, so zero bytes inside the body do not cut it short.
        response.Body.assign(body ? body : "", static_cast<std::size_t>(length));
        break;
    case Outcome::Refused:
        response.Error = WebError::NoNetwork;
        response.Message = "the browser could not reach the address or refused its reply";
        break;
    case Outcome::Timeout:
        response.Error = WebError::Timeout;
        response.Message = "no reply in time";
        break;
    case Outcome::TooLarge:
        response.Error = WebError::Failed;
        response.Message = "the reply is larger than 4 MB";
        break;
    // Takes Failed and any code not listed above.
    default:
        response.Error = WebError::Failed;
        response.Message = "the browser failed the request";
        break;
    }
    // Set last, so whoever sees Done finds the response complete.
    reply->Done = true;
}

WebResponse FetchTransport::Get(const std::string&, double)
{
    WebResponse response;
    response.Error = WebError::Failed;
    response.Message = "a page cannot wait for a reply inside a frame";
    return response;
}

void FetchTransport::Send(const std::string& url, double timeoutSeconds,
                          const std::shared_ptr<WebRequest::Reply>& reply)
{
    const int id = g_NextId++;
    // Filed before the fetch starts, so even a report made during that call finds its entry.
    Pending()[id] = reply;
    goalrush_fetch(id, url.c_str(), static_cast<int>(timeoutSeconds * 1000.0), MaxBodyBytes);
}

} // namespace engine
