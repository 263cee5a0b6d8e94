/*
 * Turns a timeline of timed pointer and key events into the per-frame events of an InputSource.
 * TimelineReader checks a JSON timeline event by event and throws on the first fault; Push adds
 * events at run time. Collect plays what is due, moving m_Next forward through m_Events, and lets
 * Glide add an in-between move. The times in m_Events never decrease, and Collect relies on that
 * order when it stops at the first event not yet due. ToJson writes the events still held in the
 * same format.
 */
#include "engine/input/ScriptedInputSource.h"
#include "engine/core/Screen.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/JsonFile.h"
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine
{

namespace
{
using Json = nlohmann::json;

/// Accumulated frame times drift by a few ulps; an event due at 0.5 must not slip a frame.
constexpr double TimeEpsilon = 1e-6;

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

/// Reads and checks the events one by one, tracking what is held so that a release without its
/// press (or a second press) is caught where it is written.
class TimelineReader
{
public:
    explicit TimelineReader(const std::string& file) : m_File(file) {}

    std::vector<TimelineEvent> Read(const Json& json)
    {
        if (!json.is_object()) Fail("/", "expected {\"events\": [...]}");
        for (const auto& [field, value] : json.items())
            if (field != "events") Fail("/" + field, "unknown field");
        const auto events = json.find("events");
        if (events == json.end() || !events->is_array()) Fail("/events", "expected an array of events");

        std::vector<TimelineEvent> out;
        out.reserve(events->size());
        for (std::size_t i = 0; i < events->size(); ++i)
        {
            m_Path = "/events/" + std::to_string(i);
            out.push_back(ReadEvent((*events)[i]));
        }
        return out;
    }

private:
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const
    {
        throw ContentError(m_File + ": " + path + ": " + message);
    }
    [[noreturn]] void Fail(const std::string& message) const { Fail(m_Path, message); }

    TimelineEvent ReadEvent(const Json& json)
    {
        if (!json.is_object()) Fail("an event must be an object");
        for (const auto& [field, value] : json.items())
            if (field != "t" && field != "pointer" && field != "x" && field != "y" && field != "key" &&
                field != "down")
                Fail("unknown field '" + field + "'");

        TimelineEvent event;
        event.Time = ReadTime(json);
        const bool pointer = json.contains("pointer");
        const bool key = json.contains("key");
        // Equal flags mean that both fields are there or neither is; both cases are refused, so
        // exactly one reader runs below.
        if (pointer == key) Fail("an event needs either \"pointer\" or \"key\"");
        if (pointer)
            ReadPointer(json, event);
        else
            ReadKey(json, event);
        return event;
    }

    // Equal times pass, so a press and a key may share an instant and play in file order; only a
    // step backwards fails: 0.4 after 0.5 is refused.
    double ReadTime(const Json& json)
    {
        const auto t = json.find("t");
        if (t == json.end()) Fail("missing time \"t\"");
        if (!t->is_number()) Fail("time \"t\" must be a number");
        const double time = t->get<double>();
        if (!std::isfinite(time) || time < 0.0) Fail("time \"t\" must be 0 or more");
        if (time < m_LastTime)
            Fail("time " + Number(time) + " comes before the previous event's " + Number(m_LastTime));
        m_LastTime = time;
        return time;
    }

    float ReadFraction(const Json& json, const char* field)
    {
        const auto it = json.find(field);
        if (it == json.end()) Fail(std::string("missing \"") + field + "\"");
        if (!it->is_number()) Fail(std::string("\"") + field + "\" must be a number");
        const double value = it->get<double>();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(value >= 0.0 && value <= 1.0))
            Fail(std::string("\"") + field + "\" must be a fraction of the screen, from 0 to 1");
        return static_cast<float>(value);
    }

    void ReadPointer(const Json& json, TimelineEvent& event)
    {
        const Json& action = json["pointer"];
        if (!action.is_string()) Fail("pointer action must be a string");
        if (json.contains("down")) Fail("\"down\" belongs to key events");
        const std::string name = action.get<std::string>();
        if (name == "down")
            event.Kind = TimelineEvent::Action::PointerDown;
        else if (name == "move")
            event.Kind = TimelineEvent::Action::PointerMove;
        else if (name == "up")
            event.Kind = TimelineEvent::Action::PointerUp;
        else
            Fail("unknown pointer action '" + name + "'");

        // Only a release may leave out its position. With just one of x and y given, HasPosition
        // is still true and ReadFraction reports the other as missing.
        const bool optional = event.Kind == TimelineEvent::Action::PointerUp;
        event.HasPosition = !optional || json.contains("x") || json.contains("y");
        if (event.HasPosition) event.Position = {ReadFraction(json, "x"), ReadFraction(json, "y")};

        if (event.Kind == TimelineEvent::Action::PointerDown && m_PointerDown)
            Fail("the pointer is already down");
        if (event.Kind == TimelineEvent::Action::PointerUp && !m_PointerDown) Fail("the pointer is not down");
        // A move leaves the state alone, and no check above refuses one while the pointer is up:
        // it then moves without a press.
        if (event.Kind != TimelineEvent::Action::PointerMove)
            m_PointerDown = event.Kind == TimelineEvent::Action::PointerDown;
    }

    void ReadKey(const Json& json, TimelineEvent& event)
    {
        const Json& name = json["key"];
        if (!name.is_string()) Fail("key must be a key name");
        if (json.contains("x") || json.contains("y")) Fail("\"x\" and \"y\" belong to pointer events");
        event.Kind = TimelineEvent::Action::Key;
        event.KeyCode = KeyFromName(name.get<std::string>());
        if (event.KeyCode == Key::None) Fail("unknown key '" + name.get<std::string>() + "'");
        const auto down = json.find("down");
        if (down == json.end() || !down->is_boolean()) Fail("a key event needs \"down\": true or false");
        event.Down = down->get<bool>();

        // A reference, so the assignment below updates the table for later events. The index stays
        // in range because None was refused above and KeyFromName returns only named keys
        // otherwise.
        bool& held = m_KeysDown[static_cast<std::size_t>(event.KeyCode)];
        if (event.Down == held)
            Fail("key '" + name.get<std::string>() + (held ? "' is already down" : "' is not down"));
        held = event.Down;
    }

    const std::string& m_File;
    std::string m_Path;
    double m_LastTime = 0.0;
    bool m_PointerDown = false;
    bool m_KeysDown[static_cast<std::size_t>(Key::Count)] = {};
};
} // namespace

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromFile(const std::filesystem::path& file)
{
    const Json json = JsonFile::Read(file);
    return FromJson(json, file.string());
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromJson(const nlohmann::json& json,
                                                                   const std::string& file)
{
    auto source = std::make_unique<ScriptedInputSource>();
    source->m_Events = TimelineReader(file).Read(json);
    // Lets a later Push keep to the order of the events read, even once Collect has dropped them.
    if (!source->m_Events.empty()) source->m_LastTime = source->m_Events.back().Time;
    return source;
}

// Adjusts only the time. With the last event at 2.0, one pushed for 1.5 is stored at 2.0 and plays
// after it.
void ScriptedInputSource::Push(const TimelineEvent& event)
{
    TimelineEvent added = event;
    if (!m_Events.empty()) added.Time = std::max(added.Time, m_Events.back().Time);
    // Needed when m_Events is empty because all were played and dropped; it also raises a negative
    // time to 0.
    added.Time = std::max(added.Time, m_LastTime);
    m_LastTime = added.Time;
    m_Events.push_back(added);
}

// Flips y, since timelines count from the top and input events from the bottom: (0.5, 0.8) on a
// 1000 x 500 screen becomes (500, 100). The size is read at each call, so a resize counts from the
// next event.
InputEvent ScriptedInputSource::ToInput(InputEvent::Type kind, glm::vec2 fraction) const
{
    const glm::vec2 pixels(fraction.x * static_cast<float>(Screen::Width()),
                           (1.0f - fraction.y) * static_cast<float>(Screen::Height()));
    return InputEvent::Pointer(kind, m_PointerId, pixels);
}

void ScriptedInputSource::Collect(double time, std::vector<InputEvent>& out)
{
    while (m_Next < m_Events.size() && m_Events[m_Next].Time <= time + TimeEpsilon)
    {
        const TimelineEvent& event = m_Events[m_Next++];
        if (event.Kind == TimelineEvent::Action::Key)
        {
            out.push_back(InputEvent::ForKey(event.KeyCode, event.Down));
            continue;
        }
        // A release without a position goes out where the last event or glide step left the
        // pointer.
        if (event.HasPosition) m_Current = event.Position;
        // Indexed by the value of Action, so the order must match its first three enumerators; Key
        // never gets here.
        static constexpr InputEvent::Type Kinds[] = {
            InputEvent::Type::PointerDown, InputEvent::Type::PointerMove, InputEvent::Type::PointerUp};
        out.push_back(ToInput(Kinds[static_cast<int>(event.Kind)], m_Current));
        m_HasAnchor = true;
        m_AnchorTime = event.Time;
        m_AnchorPosition = m_Current;
    }
    Glide(time, out);
    // Played events are needed by nothing but a recording; let them go in batches.
    constexpr std::size_t Batch = 256;
    if (!m_KeepPlayed && m_Next >= Batch)
    {
        // m_Next counts from the front of m_Events, so it must go back to 0 together with the
        // erase.
        m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<std::ptrdiff_t>(m_Next));
        m_Next = 0;
    }
}

// Places the pointer between the last pointer event played and the next one, if that is a move.
// From (0.5, 0.8) at 0.5 towards (0.6, 0.8) at 0.9, time 0.7 gives progress 0.5 and the position
// (0.55, 0.8). The move itself is left for Collect, which plays it at its exact position.
void ScriptedInputSource::Glide(double time, std::vector<InputEvent>& out)
{
    if (!m_HasAnchor) return;
    std::size_t next = m_Next;
    // Keys are passed over with a local index: they don't interrupt a glide, and Collect still has
    // to play them.
    while (next < m_Events.size() && m_Events[next].Kind == TimelineEvent::Action::Key)
        ++next;
    if (next >= m_Events.size() || m_Events[next].Kind != TimelineEvent::Action::PointerMove) return;
    const TimelineEvent& target = m_Events[next];
    const double span = target.Time - m_AnchorTime;
    if (span <= 0.0) return;
    // The anchor may lie up to TimeEpsilon after `time`, which would make the fraction slightly
    // negative; the clamp holds it at 0.
    const float progress = static_cast<float>(std::clamp((time - m_AnchorTime) / span, 0.0, 1.0));
    const glm::vec2 position = m_AnchorPosition + (target.Position - m_AnchorPosition) * progress;
    if (position == m_Current) return;
    m_Current = position;
    out.push_back(ToInput(InputEvent::Type::PointerMove, position));
}

} // namespace engine

namespace engine
{

// Writes only what m_Events still holds: played events that Collect has erased are missing.
nlohmann::json ScriptedInputSource::ToJson() const
{
    nlohmann::json events = nlohmann::json::array();
    for (const TimelineEvent& e : m_Events)
    {
        nlohmann::json entry{{"t", e.Time}};
        switch (e.Kind)
        {
        case TimelineEvent::Action::PointerDown:
            entry["pointer"] = "down";
            break;
        case TimelineEvent::Action::PointerMove:
            entry["pointer"] = "move";
            break;
        case TimelineEvent::Action::PointerUp:
            entry["pointer"] = "up";
            break;
        case TimelineEvent::Action::Key:
            entry["key"] = std::string(KeyName(e.KeyCode));
            entry["down"] = e.Down;
            break;
        }
        if (e.Kind != TimelineEvent::Action::Key && e.HasPosition)
        {
            entry["x"] = e.Position.x;
            entry["y"] = e.Position.y;
        }
        events.push_back(std::move(entry));
    }
    return {{"events", std::move(events)}};
}

} // namespace engine
