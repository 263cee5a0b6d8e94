#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

/// Runs the game binary (built beside the tests) and captures its exit status and output.
struct RunResult
{
    int Status = -1;
    std::string Stdout;
    std::string Stderr;
};

inline std::string GameBinary()
{
    const char* bin = std::getenv("GOALRUSH_BIN");
    return bin ? bin : GOALRUSH_GAME_BINARY;
}

inline std::filesystem::path ScratchFolder(const std::string& name)
{
    // The process id keeps two suites running at once on one machine out of each other's way.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("goalrush-it-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::string text;
    if (std::FILE* f = std::fopen(file.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

/// The content validator, built beside the game.
inline std::string ValidateBinary()
{
    return (std::filesystem::path(GameBinary()).parent_path() / "validate").string();
}

/// `arguments` are passed through the shell; test code quotes its own paths.
inline RunResult RunProgram(const std::string& binary, const std::string& arguments,
                            const std::filesystem::path& scratch)
{
    const std::filesystem::path out = scratch / "stdout.txt";
    const std::filesystem::path err = scratch / "stderr.txt";
    const std::string command =
        "'" + binary + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    RunResult result;
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.Stdout = ReadFile(out);
    result.Stderr = ReadFile(err);
    return result;
}

inline RunResult RunGame(const std::string& arguments, const std::filesystem::path& scratch)
{
    return RunProgram(GameBinary(), arguments, scratch);
}
