#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine
{

/// Reads and parses content files on background threads ahead of the loads that need them, so
/// the parsing (most of a start) runs on several cores, and while the window opens. Only the
/// decoding runs there: a decoder reads its file and touches nothing shared, and the assets are
/// still made from its result on the loading thread in the order the loads ask for them, so
/// what is loaded, its ids and its messages are the same as without it. In a build without
/// threads (the browser's) every file is decoded when it is taken, as a plain load would.
class DecodeAhead
{
public:
    /// What a file decodes to, opaque to everyone but its loader.
    using Result = std::shared_ptr<void>;
    using Decoder = std::function<Result(const std::filesystem::path& file)>;
    struct Job
    {
        std::filesystem::path File;
        Decoder Decode;
    };

    /// Starts decoding `jobs` in their order on up to `threads` threads (0: as many as make sense
    /// on this machine, a few at most).
    explicit DecodeAhead(std::vector<Job> jobs, unsigned threads = 0);
    /// Waits for the decodes under way; the ones not started are dropped.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    /// The decoded `file`, for the one thread that loads: waits for it when a thread is on it, decodes it
    /// here when none has started; a decoder's exception is thrown here. Null when `file` is not one of the
    /// jobs or was taken before (the caller then reads the file itself).
    Result Take(const std::filesystem::path& file);

    /// The threads used on this machine for `jobs` files with `threads` asked (0: the default).
    static unsigned ThreadCount(std::size_t jobs, unsigned threads);

private:
    enum class State
    {
        Waiting,
        Decoding,
        Done,
        Taken,
    };
    struct Slot
    {
        Job Work;
        std::atomic<State> Progress{State::Waiting};
        Result Value;
        std::exception_ptr Error;
    };

    /// Claims a waiting slot for the calling thread; false when someone else has it.
    static bool Claim(Slot& slot);
    static void Run(Slot& slot);
    void Work();

    std::vector<std::unique_ptr<Slot>> m_Slots;
    std::unordered_map<std::string, std::size_t> m_ByFile;
    std::atomic<std::size_t> m_Next{0};
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::condition_variable m_Finished;
    std::vector<std::thread> m_Threads;
};

} // namespace engine
