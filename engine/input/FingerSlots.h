#pragma once
#include <cstdint>
#include <vector>

namespace engine
{

/// Gives the platform's touch identities (large arbitrary numbers, per touch device) the finger
/// numbers the game sees: 0 for the first finger down, then the lowest free number, kept while the
/// finger stays down.
class FingerSlots
{
public:
    /// The finger's number, given one if it is new.
    int Down(std::int64_t device, std::int64_t id);
    /// The finger's number, or -1 when it is not down.
    int Find(std::int64_t device, std::int64_t id) const;
    /// Frees the finger's number.
    void Up(std::int64_t device, std::int64_t id);
    /// Every finger lifted (focus lost).
    void Clear() { m_Fingers.clear(); }

private:
    struct Finger
    {
        std::int64_t Device;
        std::int64_t Id;
        int Index;
    };

    std::vector<Finger> m_Fingers;
};

} // namespace engine
