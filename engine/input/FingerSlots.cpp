/*
 * Keeps one list entry for each finger that is down, keyed by device and id together, so equal ids
 * on two devices stay separate.
 */
#include "engine/input/FingerSlots.h"
#include <algorithm>

namespace engine
{

int FingerSlots::Find(std::int64_t device, std::int64_t id) const
{
    for (const Finger& finger : m_Fingers)
        if (finger.Device == device && finger.Id == id) return finger.Index;
    return -1;
}

int FingerSlots::Down(std::int64_t device, std::int64_t id)
{
    if (const int known = Find(device, id); known >= 0) return known;
    // With numbers 0 and 2 taken, the search rejects 0 and stops at 1.
    int index = 0;
    while (std::any_of(m_Fingers.begin(), m_Fingers.end(), [&](const Finger& f) { return f.Index == index; }))
        ++index;
    m_Fingers.push_back({device, id, index});
    return index;
}

void FingerSlots::Up(std::int64_t device, std::int64_t id)
{
    std::erase_if(m_Fingers, [&](const Finger& f) { return f.Device == device && f.Id == id; });
}

} // namespace engine
