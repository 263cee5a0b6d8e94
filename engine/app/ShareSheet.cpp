/*
 * Passes the text to the platform's share sheet and returns its answer.
 */
#include "engine/app/ShareSheet.h"
#include "engine/app/Platform.h"
#include <string>

namespace engine
{

bool ShareSheet::Open(std::string_view text)
{
    return Platform::OpenShareSheet(std::string(text));
}

} // namespace engine
