/*
 * Judges a JSON dump of the drawn UI elements against a rule file and returns every breach as a
 * readable sentence. Load builds the rules; Check turns the dump into Elements, keeps their
 * drawing order, and tests screen bounds, label ink, overlapping pairs, windows that must hide
 * what lies below, and where taps land. Overlaps and stray taps can be excused by MayCover, which
 * matches slash-separated object paths against glob patterns. Faults are collected instead of
 * thrown, so one pass reports them all.
 */
#include "UiLayoutRules.h"
#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace
{
// A corner and a size, in the dump's units. The comparisons treat both axes alike, so they do not
// depend on which way Y runs.
struct Box
{
    double X = 0, Y = 0, W = 0, H = 0;
};

Box BoxOf(const nlohmann::json& value)
{
    return {value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>()};
}

/// Overlap wider and taller than the tolerance.
bool Overlaps(const Box& a, const Box& b, double tolerance)
{
    // The width of the shared strip, negative when the boxes are apart. Boxes at X 0 and X 9, both
    // 10 wide, share 1, which a tolerance of 1 still accepts because the comparison is strict.
    const double w = std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X);
    const double h = std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y);
    return w > tolerance && h > tolerance;
}

bool Inside(const Box& inner, const Box& outer, double tolerance)
{
    // The tolerance loosens all four sides: with 1, an inner box starting at -1 still fits an
    // outer one starting at 0.
    return inner.X >= outer.X - tolerance && inner.Y >= outer.Y - tolerance &&
           inner.X + inner.W <= outer.X + outer.W + tolerance &&
           inner.Y + inner.H <= outer.Y + outer.H + tolerance;
}

std::string Describe(const Box& box)
{
    // The cast drops the fraction, so a box printed in a fault can look as if it fits when it
    // misses by less than one unit.
    const auto n = [](double v) { return std::to_string(static_cast<long>(v)); };
    return "[" + n(box.X) + ", " + n(box.Y) + ", " + n(box.W) + " x " + n(box.H) + "]";
}

bool IsPartOf(const std::string& path, const std::string& owner)
{
    // The slash after the owner is required: "A/B/C" is part of "A/B", but "A/Bar" is not.
    return path == owner || (path.size() > owner.size() && path.compare(0, owner.size(), owner) == 0 &&
                             path[owner.size()] == '/');
}

/// Glob over '/'-separated names: "**" spans names, "*" stays within one.
bool Glob(const char* p, const char* s)
{
    // A used-up pattern matches only a used-up path, so patterns cover the whole path and never
    // just its beginning.
    if (*p == '\0') return *s == '\0';
    // A trailing "/**" takes in the object itself as well as everything below it.
    if (std::string_view(p) == "/**") return *s == '\0' || *s == '/';
    if (p[0] == '*' && p[1] == '*')
    {
        const char* rest = p + 2;
        if (*rest == '/')
        {
            // "**/" also matches no names at all.
            if (Glob(rest + 1, s)) return true;
        }
        // Tries the rest of the pattern at every position, the end of the path included, before
        // giving up.
        for (const char* t = s;; ++t)
        {
            if (Glob(rest, t)) return true;
            if (*t == '\0') return false;
        }
    }
    if (*p == '*')
    {
        for (const char* t = s;; ++t)
        {
            if (Glob(p + 1, t)) return true;
            if (*t == '\0' || *t == '/') return false;
        }
    }
    // At the end of the path the characters differ, so the recursion never reads past the
    // terminator.
    return *p == *s && Glob(p + 1, s + 1);
}

std::string Replace(std::string text, const std::string& token, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that contains the token is not
    // expanded again.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

/// The object that matches `pattern` on the way down `path`, or empty.
std::string OwnerMatching(const std::string& pattern, const std::string& path)
{
    for (std::size_t end = path.find('/'); end != std::string::npos; end = path.find('/', end + 1))
        if (UiLayoutRules::Matches(pattern, path.substr(0, end))) return path.substr(0, end);
    return UiLayoutRules::Matches(pattern, path) ? path : std::string();
}
} // namespace

struct UiLayoutRules::Element
{
    std::string Name;
    /// The name with the label's text, for the faults.
    std::string Shown;
    // Must stay declared before Seen: members are initialised in declaration order, and the
    // constructor copies Seen from Rect.
    Box Rect;
    /// What the player sees of it: a label's glyphs, anything else's rectangle.
    Box Seen;
    bool HasInk = false;
    bool IsText = false;
    // Stays 0 when the dump gives none, and such an element can never count as hiding what is
    // below it.
    double Alpha = 0.0;
    bool TakesPointer = false;
    // The path of what takes a tap on this element's middle; empty when nothing does.
    std::string Hit;

    explicit Element(const nlohmann::json& e)
        : Name(e["name"].get<std::string>()), Rect(BoxOf(e["rect"])), Seen(Rect), HasInk(e.contains("ink")),
          IsText(e.contains("text")), Alpha(e.value("alpha", 0.0)), TakesPointer(e.contains("hit"))
    {
        Shown = IsText ? Name + " \"" + e["text"].get<std::string>() + "\"" : Name;
        if (HasInk) Seen = BoxOf(e["ink"]);
        if (TakesPointer) Hit = e["hit"].get<std::string>();
    }
};

bool UiLayoutRules::Matches(const std::string& pattern, const std::string& path)
{
    return Glob(pattern.c_str(), path.c_str());
}

UiLayoutRules UiLayoutRules::Load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    // With exceptions off, a syntax error yields a discarded value, which is no object, so the
    // next line reports both cases.
    const nlohmann::json rules = nlohmann::json::parse(in, nullptr, false);
    if (!rules.is_object()) throw std::runtime_error(file.string() + ": not a JSON object");
    UiLayoutRules loaded;
    loaded.m_Tolerance = rules.value("tolerance", 1.0);
    // A window without "hides" gets 0, which exempts it from CheckHidden but still lets it cover
    // things in MayCover.
    for (const nlohmann::json& window : rules.value("windows", nlohmann::json::array()))
        loaded.m_Windows.push_back({window.at("name").get<std::string>(), window.value("hides", 0.0),
                                    window.value("spares", std::vector<std::string>())});
    for (const nlohmann::json& overlap : rules.value("overlaps", nlohmann::json::array()))
    {
        // The reason is demanded from whoever edits the file, but its text is not kept.
        if (!overlap.contains("why")) throw std::runtime_error(file.string() + ": every exception says why");
        loaded.m_Overlaps.push_back(
            {overlap.value("over", ""), overlap.value("under", ""), overlap.value("within", "")});
    }
    return loaded;
}

bool UiLayoutRules::MayCover(const std::string& overName, const std::string& underName) const
{
    for (const Window& window : m_Windows)
    {
        const std::string owner = OwnerMatching(window.Name, overName);
        const bool spared = std::any_of(window.Spares.begin(), window.Spares.end(),
                                        [&](const std::string& spare) { return Matches(spare, underName); });
        // A window may lie on anything outside itself except what it spares. Two elements of the
        // same window get no licence here and need an overlap rule.
        if (!owner.empty() && !IsPartOf(underName, owner) && !spared) return true;
    }
    for (const Overlap& rule : m_Overlaps)
    {
        if (!rule.Within.empty())
        {
            // A "within" rule allows any overlap between two parts of the same matched object; its
            // "over" and "under" are ignored.
            const std::string owner = OwnerMatching(rule.Within, overName);
            if (!owner.empty() && IsPartOf(underName, owner)) return true;
            continue;
        }
        if (Matches(rule.Under, underName) && Matches(Replace(rule.Over, "{under}", underName), overName))
            return true;
    }
    return false;
}

void UiLayoutRules::CheckHidden(const std::vector<Element>& elements, const std::string& where,
                                std::vector<std::string>& faults) const
{
    for (const Window& window : m_Windows)
    {
        if (window.Hides <= 0.0) continue;
        // The window's first element: everything before it lies under the window.
        std::size_t first = elements.size();
        // Overwritten on each try, so it is empty after the loop exactly when no element of the
        // dump belongs to the window.
        std::string owner;
        for (std::size_t i = 0; i < elements.size() && first == elements.size(); ++i)
            if (owner = OwnerMatching(window.Name, elements[i].Name); !owner.empty()) first = i;
        if (owner.empty()) continue;
        for (std::size_t i = 0; i < first; ++i)
        {
            // One element of the window has to cover the whole visible box alone; two halves do
            // not add up. Text never counts, and no tolerance is granted.
            const auto hides = [&](const Element& e)
            {
                return !e.IsText && e.Alpha >= window.Hides && Inside(elements[i].Seen, e.Rect, 0.0) &&
                       IsPartOf(e.Name, owner);
            };
            if (std::none_of(elements.begin() + static_cast<std::ptrdiff_t>(first), elements.end(), hides))
                faults.push_back(where + ": " + elements[i].Shown + " " + Describe(elements[i].Seen) +
                                 " shows through " + owner);
        }
    }
}

std::vector<std::string> UiLayoutRules::Check(const nlohmann::json& dump, const std::string& where) const
{
    std::vector<std::string> faults;
    const Box screen{0, 0, dump["screen"][0].get<double>(), dump["screen"][1].get<double>()};
    std::vector<Element> elements;
    for (const nlohmann::json& element : dump["elements"])
        elements.emplace_back(element);
    for (const Element& element : elements)
    {
        if (!Inside(element.Rect, screen, m_Tolerance))
            faults.push_back(where + ": " + element.Shown +
                             " is not wholly on screen: " + Describe(element.Rect));
        // Without ink, Seen is a copy of Rect and there is nothing to compare.
        if (element.HasInk && !Inside(element.Seen, element.Rect, m_Tolerance))
            faults.push_back(where + ": " + element.Shown + " spills out of its box " +
                             Describe(element.Rect) + ": " + Describe(element.Seen));
    }
    // Drawing order: a later element lies on an earlier one.
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = i + 1; j < elements.size(); ++j)
        {
            const Element& under = elements[i];
            const Element& over = elements[j];
            // Seen is compared instead of Rect, so the empty margin around a label's glyphs may
            // touch a neighbour without a fault.
            if (!Overlaps(under.Seen, over.Seen, m_Tolerance) || MayCover(over.Name, under.Name)) continue;
            faults.push_back(where + ": " + over.Shown + " " + Describe(over.Seen) + " lies on " +
                             under.Shown + " " + Describe(under.Seen));
        }
    CheckHidden(elements, where, faults);
    // A control must take the tap on its middle, unless what takes it is meant to lie there.
    for (const Element& element : elements)
    {
        // A hit on a descendant counts as the control's own, as when the label inside a button
        // takes the tap.
        if (!element.TakesPointer || IsPartOf(element.Hit, element.Name)) continue;
        // An empty hit skips this excuse: no rule can justify a control whose tap reaches nothing.
        if (!element.Hit.empty() && MayCover(element.Hit, element.Name)) continue;
        faults.push_back(where + ": a tap on " + element.Shown + " lands on " +
                         (element.Hit.empty() ? std::string("nothing") : element.Hit));
    }
    return faults;
}
