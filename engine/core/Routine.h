#pragma once
#include "engine/core/BlockPool.h"
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine
{

/// Wait until the next frame's routine pass.
struct NextFrame
{
};

/// Wait this many seconds of game time (scaled by the time scale).
struct WaitSeconds
{
    float Seconds = 0.0f;
};

/// Wait until the predicate returns true; checked once per frame in the routine pass.
template <class Predicate> struct WaitUntil
{
    Predicate Condition;
};
template <class Predicate> WaitUntil(Predicate) -> WaitUntil<Predicate>;

/// Identifies a started routine; empty when starting failed.
struct RoutineHandle
{
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// A routine written as a C++20 coroutine: `Routine Wait() { co_await WaitSeconds{3}; ... }`.
/// Hand it to Component::StartCoroutine, which owns it from then on.
class Routine
{
public:
    enum class WaitKind : std::uint8_t
    {
        None,
        Frame,
        Seconds,
        Until,
    };

    struct promise_type
    {
        // Routines start and end all through play (a wait, a delayed action): their frames come
        // from the block pool rather than the heap.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame) noexcept { BlockPool::Free(frame); }

        WaitKind Kind = WaitKind::None;
        double Seconds = 0.0;
        bool (*Check)(void*) = nullptr;
        void* CheckState = nullptr;
        std::exception_ptr Error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame)
        {
            Kind = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds wait)
        {
            Kind = WaitKind::Seconds;
            Seconds = wait.Seconds;
            return {};
        }
        template <class Predicate> auto await_transform(WaitUntil<Predicate> wait)
        {
            // The awaiter lives in the coroutine frame while suspended, so the predicate can be
            // checked in place without allocating.
            struct Awaiter
            {
                WaitUntil<Predicate> Wait;
                promise_type* Promise;
                bool await_ready() { return Wait.Condition(); }
                void await_suspend(std::coroutine_handle<>)
                {
                    Promise->Kind = WaitKind::Until;
                    Promise->CheckState = this;
                    Promise->Check = [](void* state)
                    { return static_cast<Awaiter*>(state)->Wait.Condition(); };
                }
                void await_resume() {}
            };
            return Awaiter{std::move(wait), this};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(m_Handle); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    void Reset()
    {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

} // namespace engine
