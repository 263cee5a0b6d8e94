/*
 * Performs one blocking HTTP GET per call on a fresh libcurl handle and reports the outcome as a
 * WebResponse. libcurl pushes the body through Append into a Sink on Get's stack, and Append stops
 * the transfer when the size cap would be passed. On success Get moves the body into the response;
 * on failure it looks at the Sink's overflow flag before Classify maps the curl code to a
 * WebError.
 */
#include "engine/platform/desktop/CurlTransport.h"
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace engine
{

namespace
{
constexpr long MaxRedirects = 3;
/// A reply larger than this is cut off as a failure: the game only fetches small documents.
constexpr std::size_t MaxBodyBytes = 4 * 1024 * 1024;

struct Sink
{
    std::string Body;
    bool Overflow = false;
};

// libcurl may call this many times per reply. Returning fewer bytes than offered makes it fail the
// transfer with a general write error, so the flag is what tells Get the real cause.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (sink.Body.size() + bytes > MaxBodyBytes)
    {
        sink.Overflow = true;
        return 0; // aborts the transfer
    }
    sink.Body.append(data, bytes);
    return bytes;
}

void GlobalInit()
{
    // libcurl wants its global set-up done once before other use; the flag holds that even if
    // first calls overlap.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// A dropped connection or empty reply counts as NoNetwork, like a failed lookup. Codes not listed,
// such as too many redirects, become Failed.
WebError Classify(CURLcode code)
{
    switch (code)
    {
    case CURLE_OPERATION_TIMEDOUT:
        return WebError::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return WebError::NoNetwork;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return WebError::BadScheme;
    default:
        return WebError::Failed;
    }
}
} // namespace

WebResponse CurlTransport::Get(const std::string& url, double timeoutSeconds)
{
    GlobalInit();
    WebResponse response;
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
    {
        response.Error = WebError::Failed;
        response.Message = "libcurl could not start a request";
        return response;
    }
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {};
    // 2.5 seconds becomes 2500; fractions of a millisecond are cut off. libcurl reads a total
    // time-out of 0 as no limit.
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0);
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // The game is single-threaded around this call, but signals would still hit other threads' sleeps.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "goalrush");

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    // Read after failures too; it stays 0 when no HTTP response arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.Status = status;
    if (code != CURLE_OK)
    {
        response.Error = sink.Overflow ? WebError::Failed : Classify(code);
        response.Message = sink.Overflow ? "the reply is too large"
                                         : (errorText[0] ? std::string(errorText) : curl_easy_strerror(code));
        response.Body.clear();
        return response;
    }
    // A 404 or 500 also ends up here, because CURLOPT_FAILONERROR is not set; callers have to
    // check Status.
    response.Body = std::move(sink.Body);
    return response;
}

} // namespace engine
