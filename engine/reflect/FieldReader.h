#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class GameObject;
class Asset;

/// Context of reading authored values: where in which file we are, how references resolve,
/// and where faults are collected (reading goes on after a fault, so all of them are reported).
class FieldReader
{
public:
    explicit FieldReader(std::string file) : m_File(std::move(file)) {}
    virtual ~FieldReader() = default;

    /// The object at a path inside the template being read ({"ref": "Body/Hips"}), or null.
    virtual GameObject* ResolveObject(std::string_view path) = 0;
    /// The asset at a content path ({"asset": "Skins/Vantor"}), or null; load faults are reported.
    virtual Asset* ResolveAsset(std::string_view path) = 0;

    void Error(std::string_view message);
    const std::vector<std::string>& Errors() const { return m_Errors; }
    bool HasErrors() const { return !m_Errors.empty(); }
    const std::string& File() const { return m_File; }

    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop() { m_Path.pop_back(); }
    /// JSON Pointer of the value being read ("/children/0/components/1/m_Force").
    std::string CurrentPath() const;

    /// Keeps the path balanced even when reading returns early.
    class Scope
    {
    public:
        Scope(FieldReader& reader, std::string_view key) : m_Reader(reader) { reader.Push(key); }
        Scope(FieldReader& reader, std::size_t index) : m_Reader(reader) { reader.Push(index); }
        ~Scope() { m_Reader.Pop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReader& m_Reader;
    };

private:
    std::string m_File;
    std::vector<std::string> m_Path;
    std::vector<std::string> m_Errors;
};

} // namespace engine
