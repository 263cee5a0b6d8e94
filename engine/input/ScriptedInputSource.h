#pragma once
#include "engine/input/InputSource.h"
#include "engine/input/TimelineEvent.h"
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine
{

/// Plays an input timeline (the --input file, or events pushed at run time by the autoplayer)
/// as if a person were touching the screen.
///
/// File: {"events": [{"t": 0.5, "pointer": "down", "x": 0.5, "y": 0.8},
///                   {"t": 0.9, "pointer": "move", "x": 0.6, "y": 0.8},
///                   {"t": 1.0, "pointer": "up"},
///                   {"t": 2.0, "key": "right", "down": true}]}
/// x and y are fractions of the screen, origin top-left; an "up" may carry x and y too, and then
/// the pointer moves there as it lifts. An event applies at the first frame whose game time is at
/// least t. Between a pointer event and a following "move" the pointer glides linearly, one step
/// per frame. The file is checked as a whole when read: a release without its press, a second
/// press, or a key let go that was never pressed is an error.
class ScriptedInputSource final : public InputSource
{
public:
    ScriptedInputSource() = default;

    /// Reads a timeline file; any fault throws ContentError naming the file and the event
    /// ("file.json: /events/3: unknown pointer action 'press'").
    static std::unique_ptr<ScriptedInputSource> FromFile(const std::filesystem::path& file);
    /// The same from parsed JSON; `file` names the source in messages.
    static std::unique_ptr<ScriptedInputSource> FromJson(const nlohmann::json& json, const std::string& file);

    /// The timeline in the file format FromFile reads, so a played run can be replayed.
    nlohmann::json ToJson() const;

    /// Appends an event at run time. A time before the last event's is taken as that time, so
    /// the timeline never runs backwards.
    void Push(const TimelineEvent& event);
    /// The events still to play, and (while played ones are kept, the default) those played.
    const std::vector<TimelineEvent>& Events() const { return m_Events; }
    /// Whether played events stay in `Events` (and `ToJson`): a source fed for hours by the
    /// autoplayer lets them go unless its run is being recorded.
    void SetKeepPlayed(bool keep) { m_KeepPlayed = keep; }
    /// Every event has been played.
    bool Finished() const { return m_Next >= m_Events.size(); }

    /// Plays the pointer as the mouse (-1, the default) or as a finger (0, 1, ...).
    void SetPointerId(int pointerId) { m_PointerId = pointerId; }

    void Collect(double time, std::vector<InputEvent>& out) override;

private:
    InputEvent ToInput(InputEvent::Type kind, glm::vec2 fraction) const;
    void Glide(double time, std::vector<InputEvent>& out);

    std::vector<TimelineEvent> m_Events;
    std::size_t m_Next = 0;
    bool m_KeepPlayed = true;
    /// Time of the latest event pushed, which may already be let go.
    double m_LastTime = 0.0;
    int m_PointerId = InputEvent::MousePointer;
    /// Where the pointer is, in screen fractions (top-left origin).
    glm::vec2 m_Current{0.5f};
    /// The last pointer event played: a glide towards the next "move" starts from it.
    bool m_HasAnchor = false;
    double m_AnchorTime = 0.0;
    glm::vec2 m_AnchorPosition{0.0f};
};

} // namespace engine
