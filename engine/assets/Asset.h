#pragma once
#include <string>

namespace engine
{

/// Shared, read-only authored data loaded by the AssetDatabase. Its name is its file name
/// without extension; its path is relative to the content root, without extension.
class Asset
{
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return m_Name; }
    const std::string& Path() const { return m_Path; }
    /// File it came from, for messages.
    const std::string& File() const { return m_File; }

    /// Called once after the fields are read; report faults through the reader.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string m_Name;
    std::string m_Path;
    std::string m_File;
};

} // namespace engine
