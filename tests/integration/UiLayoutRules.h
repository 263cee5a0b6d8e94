#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// Judges a UI dump (app/UiDump) by the rules of a layout file: every element lies on screen,
/// every label's text stays inside its own box, no two elements overlap and no control is
/// covered where the player taps it, except where the file says one is meant to lie on the other.
///
/// The file: {"tolerance": pixels,
/// "windows": [{"name": PATTERN, "hides": ALPHA, "spares": [PATTERN...], "why": ...}],
/// "overlaps": [{"over": PATTERN, "under": PATTERN, "why": ...} or {"within": PATTERN, "why": ...}]}.
/// A window may cover whatever was drawn before it but what it "spares"; one that "hides" must lie over all
/// of it: everything drawn before it lies wholly inside one of its images at least that opaque (so nothing
/// shows through a gap between its parts). "over" may lie on "under" when drawn after it; "{under}" in "over"
/// stands for the name of the element under (so "{under}/**" is a part of it). Elements below one object
/// matching "within" may overlap each other. Patterns match object paths: "*" one name or part of one, "**"
/// any number of names; "A/**" is A and all below it.
class UiLayoutRules
{
public:
    /// Throws std::runtime_error naming the file and the fault.
    static UiLayoutRules Load(const std::filesystem::path& file);

    /// One line per fault, each beginning with `where` (the screen shape and the window).
    std::vector<std::string> Check(const nlohmann::json& dump, const std::string& where) const;

    /// Whether an object path matches a pattern of the file.
    static bool Matches(const std::string& pattern, const std::string& path);

private:
    struct Overlap
    {
        std::string Over;
        std::string Under;
        std::string Within;
    };
    struct Window
    {
        std::string Name;
        /// The opacity that hides what lies under the window; 0 when the window need not hide it.
        double Hides = 0.0;
        /// What must stay in view above the window.
        std::vector<std::string> Spares;
    };
    /// One element of the dump, read once.
    struct Element;
    /// Whether the element named `over` (drawn later) may lie on the one named `under`.
    bool MayCover(const std::string& over, const std::string& under) const;
    void CheckHidden(const std::vector<Element>& elements, const std::string& where,
                     std::vector<std::string>& faults) const;

    double m_Tolerance = 1.0;
    std::vector<Window> m_Windows;
    std::vector<Overlap> m_Overlaps;
};
