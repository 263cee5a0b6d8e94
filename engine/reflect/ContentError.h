#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{

/// Bad authored data: every message names the file and the JSON path of the fault, on one line.
class ContentError : public std::runtime_error
{
public:
    explicit ContentError(std::vector<std::string> messages);
    explicit ContentError(const std::string& message) : ContentError(std::vector<std::string>{message}) {}
    const std::vector<std::string>& Messages() const { return m_Messages; }

private:
    ContentError(std::vector<std::string> lines, int);
    std::vector<std::string> m_Messages;
};

} // namespace engine
