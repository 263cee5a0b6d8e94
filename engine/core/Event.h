#pragma once
#include "engine/core/Delegate.h"
#include <cstddef>
#include <vector>

namespace engine
{

/// An ordered listener list. Listeners run in the order they were added. A listener added while
/// the event is being raised first runs on the next raise; one removed while it is being raised
/// is not called again. Raising allocates nothing.
template <class... Args> class Event
{
public:
    using Listener = Delegate<void(Args...)>;

    void Add(const Listener& listener) { m_Listeners.push_back(listener); }

    /// Removes the earliest listener equal to `listener`; unknown listeners change nothing.
    void Remove(const Listener& listener)
    {
        if (listener.IsEmpty()) return;
        for (std::size_t i = 0; i < m_Listeners.size(); ++i)
        {
            if (!(m_Listeners[i] == listener)) continue;
            if (m_Depth > 0)
            {
                m_Listeners[i] = Listener{};
                m_HasHoles = true;
            }
            else
                m_Listeners.erase(m_Listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    void Invoke(Args... args)
    {
        const std::size_t count = m_Listeners.size();
        ++m_Depth;
        for (std::size_t i = 0; i < count && i < m_Listeners.size(); ++i)
        {
            if (m_Listeners[i])
            {
                const Listener listener = m_Listeners[i];
                listener(args...);
            }
        }
        if (--m_Depth == 0 && m_HasHoles) Compact();
    }

    bool Contains(const Listener& listener) const
    {
        for (const Listener& l : m_Listeners)
            if (l && l == listener) return true;
        return false;
    }

    std::size_t Count() const
    {
        std::size_t n = 0;
        for (const Listener& l : m_Listeners)
            n += l ? 1 : 0;
        return n;
    }

    void Clear()
    {
        if (m_Depth > 0)
        {
            for (Listener& l : m_Listeners)
                l = Listener{};
            m_HasHoles = true;
            return;
        }
        m_Listeners.clear();
    }

private:
    void Compact()
    {
        std::erase_if(m_Listeners, [](const Listener& l) { return l.IsEmpty(); });
        m_HasHoles = false;
    }

    std::vector<Listener> m_Listeners;
    int m_Depth = 0;
    bool m_HasHoles = false;
};

} // namespace engine
