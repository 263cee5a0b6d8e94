#include "engine/assets/DecodeAhead.h"
#include "engine/core/BackgroundThread.h"
#include <algorithm>

namespace engine
{

namespace
{
// Without threads everything is decoded on the loading thread as it is taken.
constexpr bool HasThreads = HasBackgroundThreads;
// More would mostly wait on the loading thread, which makes the assets one at a time.
constexpr unsigned MostThreads = 4;
} // namespace

unsigned DecodeAhead::ThreadCount(std::size_t jobs, unsigned threads)
{
    if (!HasThreads || jobs == 0) return 0;
    if (threads == 0)
    {
        // One core stays for the thread that opens the window and makes the assets.
        const unsigned cores = std::thread::hardware_concurrency();
        threads = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MostThreads);
    }
    return static_cast<unsigned>(std::min<std::size_t>(threads, jobs));
}

DecodeAhead::DecodeAhead(std::vector<Job> jobs, unsigned threads)
{
    m_Slots.reserve(jobs.size());
    for (Job& job : jobs)
    {
        m_ByFile.emplace(job.File.string(), m_Slots.size());
        auto slot = std::make_unique<Slot>();
        slot->Work = std::move(job);
        m_Slots.push_back(std::move(slot));
    }
    // The slots are all in place before any thread starts, and only their states and results
    // change afterwards.
    const unsigned count = ThreadCount(m_Slots.size(), threads);
    m_Threads.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        m_Threads.emplace_back(&DecodeAhead::Work, this);
}

DecodeAhead::~DecodeAhead()
{
    m_Stop = true;
    for (std::thread& thread : m_Threads)
        thread.join();
}

bool DecodeAhead::Claim(Slot& slot)
{
    State waiting = State::Waiting;
    return slot.Progress.compare_exchange_strong(waiting, State::Decoding);
}

void DecodeAhead::Run(Slot& slot)
{
    try
    {
        slot.Value = slot.Work.Decode(slot.Work.File);
    }
    catch (...)
    {
        slot.Error = std::current_exception();
    }
}

void DecodeAhead::Work()
{
    while (!m_Stop)
    {
        const std::size_t index = m_Next.fetch_add(1);
        if (index >= m_Slots.size()) return;
        Slot& slot = *m_Slots[index];
        if (!Claim(slot)) continue; // the loading thread got there first
        Run(slot);
        {
            const std::lock_guard lock(m_Mutex);
            slot.Progress = State::Done;
        }
        m_Finished.notify_all();
    }
}

DecodeAhead::Result DecodeAhead::Take(const std::filesystem::path& file)
{
    const auto it = m_ByFile.find(file.string());
    if (it == m_ByFile.end()) return nullptr;
    Slot& slot = *m_Slots[it->second];
    if (Claim(slot))
    {
        // No thread had started it: no thread will, and the result is this thread's alone.
        Run(slot);
        slot.Progress = State::Taken;
    }
    else
    {
        std::unique_lock lock(m_Mutex);
        m_Finished.wait(lock,
                        [&]
                        {
                            const State state = slot.Progress;
                            return state == State::Done || state == State::Taken;
                        });
        if (slot.Progress == State::Taken) return nullptr;
        slot.Progress = State::Taken;
    }
    Result value = std::move(slot.Value);
    const std::exception_ptr error = std::move(slot.Error);
    if (error) std::rethrow_exception(error);
    return value;
}

} // namespace engine
