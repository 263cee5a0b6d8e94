/*
 * Fetches addresses through one transport shared by every WebClient. Get and Send both ask Refusal
 * first, and a refused address reaches no transport and is not counted. Transport creates the
 * default on first use and remembers that it did, so that DropDefault can discard it while one
 * handed to SetTransport stays.
 */
#include "engine/net/WebClient.h"
#include "engine/app/Application.h"
#include "engine/app/Platform.h"
#include "engine/app/Startup.h"
#include "engine/net/OfflineTransport.h"
#include <algorithm>
#include <cctype>
#include <string>

namespace engine
{

namespace
{
// A function-local static, so it exists whenever it is first asked for, even during static
// initialisation.
std::unique_ptr<WebTransport>& Installed()
{
    static std::unique_ptr<WebTransport> installed;
    return installed;
}
bool g_MadeByDefault = false;

// The default follows the run (headless or not); an installed transport stays.
void DropDefault()
{
    if (g_MadeByDefault) Installed().reset();
}
const Startup::BeforeSceneLoad DropDefaultAtStartup(&DropDefault);

int& Requests()
{
    static int count = 0;
    return count;
}

// `prefix` must be lower case, as only `text` is lowered. The cast is needed because std::tolower
// is undefined for negative values other than EOF.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool WebClient::IsAllowedScheme(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

void WebClient::SetTransport(std::unique_ptr<WebTransport> transport)
{
    Installed() = std::move(transport);
    // After a null transport, the next Transport call makes the default again and sets the flag.
    g_MadeByDefault = false;
}

WebTransport& WebClient::Transport()
{
    std::unique_ptr<WebTransport>& installed = Installed();
    if (!installed)
    {
        if (Application::IsHeadless())
            installed = std::make_unique<OfflineTransport>();
        else
            installed = Platform::NetworkTransport();
        g_MadeByDefault = true;
    }
    return *installed;
}

int WebClient::RequestCount()
{
    return Requests();
}

std::optional<WebResponse> WebClient::Refusal(std::string_view url)
{
    // Control characters and blanks never belong in an address; refusing them keeps the
    // transport from being handed a header or a second line.
    const bool clean = std::none_of(url.begin(), url.end(),
                                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
    if (IsAllowedScheme(url) && clean) return std::nullopt;
    WebResponse response;
    response.Error = WebError::BadScheme;
    response.Message = clean ? "only http and https addresses are fetched"
                             : "the address holds blanks or control characters";
    return response;
}

WebResponse WebClient::Get(std::string_view url)
{
    if (std::optional<WebResponse> refused = Refusal(url)) return std::move(*refused);
    ++Requests();
    return Transport().Get(std::string(url), TimeoutSeconds);
}

WebRequest WebClient::Send(std::string_view url)
{
    // Shared by the request handed back and the transport, which may fill it in after this
    // returns.
    auto reply = std::make_shared<WebRequest::Reply>();
    if (std::optional<WebResponse> refused = Refusal(url))
    {
        reply->Response = std::move(*refused);
        // A refused request is complete at once, so the caller can handle it like any other reply.
        reply->Done = true;
        return WebRequest(std::move(reply));
    }
    ++Requests();
    Transport().Send(std::string(url), TimeoutSeconds, reply);
    return WebRequest(std::move(reply));
}

} // namespace engine
