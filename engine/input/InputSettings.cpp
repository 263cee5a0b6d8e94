/*
 * Builds the table of named input axes, either from fixed defaults or from parsed JSON. Reading is
 * strict: an unknown field, wrong type, out-of-range number, unknown key or repeated name throws a
 * ContentError giving the file and the path inside it. FromJson checks the top level and hands
 * each array element to Reader, which fills one axis. The settings are returned only when
 * everything has passed, so a caller never gets a half-read table.
 */
#include "engine/input/InputSettings.h"
#include "engine/reflect/ContentError.h"
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine
{

namespace
{
using Json = nlohmann::json;

class Reader
{
public:
    explicit Reader(const std::string& file) : m_File(file) {}

    // Never returns, so callers can use an iterator or value right after the check that guards it.
    // A message reads like "Input.json: /axes/0/name: expected the axis name", and an empty path
    // is shown as "/".
    [[noreturn]] void Fail(const std::string& path, const std::string& message) const
    {
        throw ContentError(m_File + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    // A missing field gives the fallback unchecked; a field that is present must be a valid
    // number. With positive set, 0 is refused as well as negative values.
    float Number(const Json& object, const char* field, const std::string& path, float fallback,
                 bool positive) const
    {
        const auto it = object.find(field);
        if (it == object.end()) return fallback;
        if (!it->is_number()) Fail(path + "/" + field, "expected a number");
        const double value = it->get<double>();
        // Read as a float in the end: 1e39 would be infinite.
        if (!std::isfinite(value) || value > std::numeric_limits<float>::max() || value < 0.0 ||
            (positive && value <= 0.0))
            Fail(path + "/" + field,
                 positive ? "expected a number above 0" : "expected a number of 0 or more");
        return static_cast<float>(value);
    }

    // A missing field gives an empty list, not an error; ReadAxis decides whether that is
    // acceptable. Errors name the element, as in "/axes/0/positive/1".
    std::vector<Key> Keys(const Json& object, const char* field, const std::string& path) const
    {
        std::vector<Key> keys;
        const auto it = object.find(field);
        if (it == object.end()) return keys;
        if (!it->is_array()) Fail(path + "/" + field, "expected an array of key names");
        for (std::size_t i = 0; i < it->size(); ++i)
        {
            const Json& name = (*it)[i];
            const std::string at = path + "/" + field + "/" + std::to_string(i);
            if (!name.is_string()) Fail(at, "expected a key name");
            const Key key = KeyFromName(name.get<std::string>());
            if (key == Key::None) Fail(at, "unknown key '" + name.get<std::string>() + "'");
            keys.push_back(key);
        }
        return keys;
    }

    InputSettings::Axis ReadAxis(const Json& json, const std::string& path) const
    {
        // Covers the fields of both axis types, so a pointer axis may carry "gravity"; it is
        // accepted but not read.
        static constexpr const char* Known[] = {"name",        "type", "negative", "positive", "gravity",
                                                "sensitivity", "dead", "snap",     "axis"};
        if (!json.is_object()) Fail(path, "an axis must be an object");
        for (const auto& [field, value] : json.items())
        {
            bool known = false;
            for (const char* k : Known)
                known = known || field == k;
            // Rejecting unknown names exposes a misspelled optional field, which would otherwise
            // silently leave its default in place.
            if (!known) Fail(path + "/" + field, "unknown field");
        }

        InputSettings::Axis axis;
        const auto name = json.find("name");
        if (name == json.end() || !name->is_string() || name->get<std::string>().empty())
            Fail(path + "/name", "expected the axis name");
        axis.Name = name->get<std::string>();

        const auto type = json.find("type");
        if (type == json.end() || !type->is_string())
            Fail(path + "/type", "expected \"keys\" or \"pointer\"");
        if (*type == "keys")
        {
            axis.Type = InputSettings::AxisType::Keys;
            axis.Negative = Keys(json, "negative", path);
            axis.Positive = Keys(json, "positive", path);
            // One side is enough: an axis with only positive keys has raw values 0 and 1. Arrays
            // that are present but empty count as no keys.
            if (axis.Negative.empty() && axis.Positive.empty())
                Fail(path, "a keys axis needs \"negative\" or \"positive\" keys");
            // Gravity may be 0, which gives a step of 0 back towards rest. Sensitivity must be
            // above 0, or held keys would not move the axis.
            axis.Gravity = Number(json, "gravity", path, 3.0f, false);
            axis.Sensitivity = Number(json, "sensitivity", path, 3.0f, true);
        }
        else if (*type == "pointer")
        {
            axis.Type = InputSettings::AxisType::Pointer;
            const auto which = json.find("axis");
            if (which == json.end() || !which->is_string() || (*which != "x" && *which != "y"))
                Fail(path + "/axis", "expected \"x\" or \"y\"");
            // Used as the component index into the pointer's movement: 0 for x, 1 for y.
            axis.PointerAxis = *which == "x" ? 0 : 1;
            // The default is far below that of a keys axis because it multiplies pixels, not a
            // rate per second.
            axis.Sensitivity = Number(json, "sensitivity", path, 0.1f, true);
        }
        else
            Fail(path + "/type", "unknown axis type '" + type->get<std::string>() + "'");

        axis.Dead = Number(json, "dead", path, 0.001f, false);
        if (const auto snap = json.find("snap"); snap != json.end())
        {
            if (!snap->is_boolean()) Fail(path + "/snap", "expected true or false");
            axis.Snap = snap->get<bool>();
        }
        return axis;
    }

private:
    // A reference, not a copy: the file name passed in must outlive the Reader, as it does within
    // FromJson.
    const std::string& m_File;
};

// Leaves gravity, sensitivity, dead zone and snap at the defaults of Axis itself.
InputSettings::Axis KeysAxis(const char* name, std::vector<Key> negative, std::vector<Key> positive)
{
    InputSettings::Axis axis;
    axis.Name = name;
    axis.Type = InputSettings::AxisType::Keys;
    axis.Negative = std::move(negative);
    axis.Positive = std::move(positive);
    return axis;
}

InputSettings::Axis PointerAxis(const char* name, int which)
{
    InputSettings::Axis axis;
    axis.Name = name;
    axis.Type = InputSettings::AxisType::Pointer;
    axis.PointerAxis = which;
    axis.Sensitivity = 0.1f;
    return axis;
}
} // namespace

InputSettings InputSettings::Defaults()
{
    InputSettings settings;
    settings.Axes.push_back(KeysAxis("Horizontal", {Key::Left, Key::A}, {Key::Right, Key::D}));
    settings.Axes.push_back(KeysAxis("Vertical", {Key::Down, Key::S}, {Key::Up, Key::W}));
    settings.Axes.push_back(PointerAxis("Mouse X", 0));
    settings.Axes.push_back(PointerAxis("Mouse Y", 1));
    return settings;
}

InputSettings InputSettings::FromJson(const nlohmann::json& json, const std::string& file)
{
    const Reader reader(file);
    if (!json.is_object()) reader.Fail("", "expected {\"referenceHeight\": ..., \"axes\": [...]}");
    for (const auto& [field, value] : json.items())
        if (field != "referenceHeight" && field != "axes") reader.Fail("/" + field, "unknown field");

    InputSettings settings;
    // Optional, but must be above 0 when given, because pointer axes are multiplied by it.
    settings.ReferenceHeight = reader.Number(json, "referenceHeight", "", 960.0f, true);
    const auto axes = json.find("axes");
    // Unlike the reference height, the array is required, though it may be empty.
    if (axes == json.end() || !axes->is_array()) reader.Fail("/axes", "expected an array of axes");
    for (std::size_t i = 0; i < axes->size(); ++i)
    {
        const std::string path = "/axes/" + std::to_string(i);
        Axis axis = reader.ReadAxis((*axes)[i], path);
        // Checked before adding, so the later of two equal names is the one reported. Lookups stop
        // at the first match, so a second axis of that name could never be read.
        if (settings.Find(axis.Name))
            reader.Fail(path + "/name", "axis '" + axis.Name + "' is defined twice");
        settings.Axes.push_back(std::move(axis));
    }
    return settings;
}

// The comparison is exact, including case. The pointer refers into Axes and becomes invalid when
// that vector reallocates or is replaced.
const InputSettings::Axis* InputSettings::Find(std::string_view name) const
{
    for (const Axis& axis : Axes)
        if (axis.Name == name) return &axis;
    return nullptr;
}

} // namespace engine
