/*
 * Filters addresses, records the accepted ones and, when launching is on, hands them to the
 * platform's opener. Open and IsAllowed share one check, so they agree on what is accepted. The
 * record and the launch override live in one function-local state for the whole process.
 */
#include "engine/app/OpenURL.h"
#include "engine/app/Application.h"
#include "engine/app/Platform.h"
#include "engine/core/Log.h"
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace engine
{

namespace
{
struct State
{
    std::vector<std::string> Opened;
    // Unset means the run decides; ClearOpened leaves an override in place.
    std::optional<bool> Launches;
};

State& TheState()
{
    static State state;
    return state;
}

std::string Lower(std::string_view text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/// Why `url` may not be opened, or null when it may.
const char* Refusal(std::string_view url)
{
    // Must come first: front() below needs a non-empty address.
    if (url.empty()) return "the address is empty";
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return "the address holds blanks or control characters";
    // An opener reads a leading '-' as an option of its own.
    if (url.front() == '-') return "the address starts with '-'";
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "the address has no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.size() > 2 && rest.substr(0, 2) == "//" ? nullptr : "a web address needs a host";
    if (scheme == "market") return rest.empty() ? "a store address needs a target" : nullptr;
    return "only http, https and market addresses are opened";
}

/// The scheme and host, for log lines: the rest may carry tokens.
std::string Shown(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    // Without "://" only the part before the colon is shown, at most 16 characters.
    if (scheme == std::string_view::npos)
        return std::string(url.substr(0, std::min<std::size_t>(url.find(':'), 16)));
    return std::string(url.substr(0, url.find_first_of("/?#", scheme + 3)));
}

} // namespace

bool OpenURL::IsAllowed(std::string_view url)
{
    return Refusal(url) == nullptr;
}

bool OpenURL::Open(std::string_view url)
{
    if (const char* why = Refusal(url))
    {
        Log::Warning(std::string("OpenURL: refused: ") + why);
        return false;
    }
    State& state = TheState();
    const std::string address(url);
    // Recorded before the launch is tried, so an address stays listed even when the opener fails
    // and Open returns false.
    state.Opened.push_back(address);
    const bool launches = state.Launches.value_or(Application::Current() && !Application::IsHeadless());
    if (!launches) return true;
    if (Platform::OpenInBrowser(address)) return true;
    Log::Warning("OpenURL: cannot start the system's opener for " + Shown(address));
    return false;
}

const std::vector<std::string>& OpenURL::Opened()
{
    return TheState().Opened;
}
void OpenURL::ClearOpened()
{
    TheState().Opened.clear();
}
void OpenURL::SetLaunchesOpener(bool launches)
{
    TheState().Launches = launches;
}

} // namespace engine
