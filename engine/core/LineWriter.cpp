#include "engine/core/LineWriter.h"
#include "engine/core/BackgroundThread.h"
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace engine
{

namespace
{

// Whether lines are written on a thread of their own; without threads each is written where it
// is made.
constexpr bool OnItsOwnThread = HasBackgroundThreads;

// How often the thread looks for lines: soon after lines came, seldom after a quiet spell. It is
// not woken for each line, as waking a sleeping thread is a system call (on a virtual machine an
// interrupt to another core too) that costs the frame making the line tens of microseconds, more
// than the write it saves. It is woken when the queue fills up and when someone waits for it.
constexpr auto SoonLook = std::chrono::milliseconds(20);
constexpr auto QuietLook = std::chrono::milliseconds(250);
constexpr int LooksBeforeQuiet = 50;

std::size_t TotalSize(std::initializer_list<std::string_view> parts)
{
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += part.size();
    return size;
}

void CopyParts(std::initializer_list<std::string_view> parts, char* out)
{
    for (const std::string_view part : parts)
    {
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
}

void WriteOut(std::FILE* file, std::string_view text, std::atomic<bool>* failed)
{
    if (failed && failed->load(std::memory_order_relaxed)) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if ((std::fflush(file) != 0 || !written) && failed) failed->store(true, std::memory_order_relaxed);
}

// One write of the whole line, so that an unbuffered stream (stderr) gets it in one piece.
void WriteOut(std::FILE* file, std::initializer_list<std::string_view> parts, std::atomic<bool>* failed)
{
    if (parts.size() == 1) return WriteOut(file, *parts.begin(), failed);
    const std::size_t size = TotalSize(parts);
    char small[LineWriter::SlotSize];
    std::string large;
    char* text = small;
    if (size > sizeof small)
    {
        large.resize(size);
        text = large.data();
    }
    CopyParts(parts, text);
    WriteOut(file, std::string_view(text, size), failed);
}

/// The queue and its thread. Slots [m_Written, m_Queued) (counted from the start, taken modulo
/// the slot count) wait or are being written; the thread reads them without the lock, and no one
/// fills them until they are written.
class Queue
{
public:
    Queue() { m_Thread = std::thread(&Queue::Serve, this); }

    void Write(std::FILE* file, std::initializer_list<std::string_view> parts, std::atomic<bool>* failed,
               bool now)
    {
        const std::size_t size = TotalSize(parts);
        std::unique_lock<std::mutex> lock(m_Lock);
        if (!now && !m_Stopping && size <= LineWriter::SlotSize && m_Queued - m_Written < m_Slots.size())
        {
            Slot& slot = m_Slots[m_Queued % m_Slots.size()];
            slot.File = file;
            slot.Failed = failed;
            slot.Size = size;
            CopyParts(parts, slot.Text.data());
            ++m_Queued;
            const bool filling = m_Queued - m_Written == m_Slots.size() / 2;
            lock.unlock();
            if (filling) m_Wake.notify_one();
            return;
        }
        if (m_Written != m_Queued)
        {
            m_Wake.notify_one();
            m_Done.wait(lock, [&] { return m_Written == m_Queued; });
        }
        // Written with the lock held, so that what other threads queue meanwhile stays behind it.
        WriteOut(file, parts, failed);
    }

    void Flush()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        const std::uint64_t queued = m_Queued;
        if (m_Written >= queued) return;
        m_Wake.notify_one();
        m_Done.wait(lock, [&] { return m_Written >= queued; });
    }

    /// Writes out what is queued and ends the thread; later lines are written where they are made.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Stopping) return;
            m_Stopping = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }

private:
    struct Slot
    {
        std::FILE* File = nullptr;
        std::atomic<bool>* Failed = nullptr;
        std::size_t Size = 0;
        std::array<char, LineWriter::SlotSize> Text{};
    };

    void Serve()
    {
        RunBelowTheGame();
        std::unique_lock<std::mutex> lock(m_Lock);
        int emptyLooks = 0;
        for (;;)
        {
            if (m_Written == m_Queued)
            {
                if (m_Stopping) return;
                m_Wake.wait_for(lock, emptyLooks < LooksBeforeQuiet ? SoonLook : QuietLook);
                if (m_Written == m_Queued && emptyLooks < LooksBeforeQuiet) ++emptyLooks;
                continue;
            }
            emptyLooks = 0;
            const std::uint64_t end = m_Queued;
            lock.unlock();
            for (std::uint64_t i = m_Written; i < end; ++i)
            {
                const Slot& slot = m_Slots[i % m_Slots.size()];
                WriteOut(slot.File, std::string_view(slot.Text.data(), slot.Size), slot.Failed);
            }
            lock.lock();
            m_Written = end;
            m_Done.notify_all();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::array<Slot, LineWriter::SlotCount> m_Slots;
    std::uint64_t m_Queued = 0;
    std::uint64_t m_Written = 0;
    bool m_Stopping = false;
    std::thread m_Thread;
};

void StopQueue();

// Made on the first line and never destroyed: lines may still come from destructors of statics
// that outlive any object of ours. At exit the thread writes out what is queued and ends, and the
// lines that come later are written where they are made.
Queue& TheQueue()
{
    static Queue* const queue = []
    {
        auto* made = new Queue();
        std::atexit(&StopQueue);
        return made;
    }();
    return *queue;
}

void StopQueue()
{
    TheQueue().Stop();
}

} // namespace

void LineWriter::Write(std::FILE* file, std::initializer_list<std::string_view> parts,
                       std::atomic<bool>* failed)
{
    if constexpr (OnItsOwnThread)
        TheQueue().Write(file, parts, failed, false);
    else
        WriteOut(file, parts, failed);
}

void LineWriter::WriteNow(std::FILE* file, std::initializer_list<std::string_view> parts,
                          std::atomic<bool>* failed)
{
    if constexpr (OnItsOwnThread)
        TheQueue().Write(file, parts, failed, true);
    else
        WriteOut(file, parts, failed);
}

void LineWriter::Flush()
{
    if constexpr (OnItsOwnThread) TheQueue().Flush();
}

} // namespace engine
