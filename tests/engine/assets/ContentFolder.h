#pragma once
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

/// A content folder of its own for one test, in the temp directory, removed with the object.
class ContentFolder
{
public:
    ContentFolder()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "goalrush-content-" + std::to_string(getpid());
        if (test) name += std::string("-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_Root = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
    }
    ~ContentFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& Root() const { return m_Root; }

    /// Writes `text` to a file at `path` below the root ("Prefabs/Ball.json") and returns its full path.
    std::filesystem::path Write(std::string_view path, std::string_view text) const
    {
        const std::filesystem::path file = m_Root / std::filesystem::path(std::string(path));
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path m_Root;
};
