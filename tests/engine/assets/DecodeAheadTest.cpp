#include "engine/assets/DecodeAhead.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

using namespace engine;

namespace
{
/// Decodes "file N" to the number N, counting how often each file was decoded.
struct Counting
{
    std::map<std::string, std::atomic<int>> Calls;

    explicit Counting(int files)
    {
        for (int i = 0; i < files; ++i)
            Calls[Name(i)] = 0;
    }
    static std::string Name(int i) { return "file " + std::to_string(i); }

    std::vector<DecodeAhead::Job> Jobs()
    {
        std::vector<DecodeAhead::Job> jobs;
        for (auto& [name, calls] : Calls)
            jobs.push_back({name,
                            [this](const std::filesystem::path& file) -> DecodeAhead::Result
                            {
                                ++Calls.at(file.string());
                                const std::string text = file.string();
                                if (text == Name(7)) throw std::runtime_error("file 7 is broken");
                                return std::make_shared<int>(std::stoi(text.substr(5)));
                            }});
        return jobs;
    }
};
} // namespace

// Whatever the threads and however the loads race them, each file is decoded exactly once, its
// result goes to the load that takes it, a decoder's fault reaches that load, and nothing is
// handed out twice.
TEST(DecodeAheadTest, EveryFileIsDecodedOnceAndTakenOnceWithItsOwnResultOrFault)
{
    for (const unsigned threads : {0u, 1u, 3u, 8u})
    {
        constexpr int Files = 40;
        Counting counting(Files);
        {
            DecodeAhead ahead(counting.Jobs(), threads);
            // Taken from the last, so the loading thread meets files not yet started as well as
            // ones under way and ones done.
            for (int i = Files - 1; i >= 0; --i)
            {
                if (i == 7)
                {
                    EXPECT_THROW(ahead.Take(Counting::Name(i)), std::runtime_error) << threads;
                    continue;
                }
                const DecodeAhead::Result result = ahead.Take(Counting::Name(i));
                ASSERT_NE(result, nullptr) << threads << " threads, file " << i;
                EXPECT_EQ(*std::static_pointer_cast<int>(result), i) << threads;
            }
            EXPECT_EQ(ahead.Take(Counting::Name(3)), nullptr) << "taken twice";
            EXPECT_EQ(ahead.Take(Counting::Name(7)), nullptr) << "a fault is reported once";
            EXPECT_EQ(ahead.Take("not a job"), nullptr);
        }
        for (const auto& [name, calls] : counting.Calls)
            EXPECT_EQ(calls, 1) << threads << " threads, " << name;
    }
}

// A loader that stops early (a fault ends the start) drops what it did not take: the threads end
// without decoding the rest.
TEST(DecodeAheadTest, EndingEarlyStopsTheThreadsAndDecodesNothingTwice)
{
    Counting counting(200);
    {
        DecodeAhead ahead(counting.Jobs(), 2);
        EXPECT_NE(ahead.Take(Counting::Name(0)), nullptr);
    }
    for (const auto& [name, calls] : counting.Calls)
        EXPECT_LE(calls, 1) << name;
}
