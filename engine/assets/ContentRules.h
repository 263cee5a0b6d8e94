#pragma once
#include <string>
#include <vector>

namespace engine
{

class AssetDatabase;

/// Rules about a content folder as a whole, beyond what any one file's fields say: a catalogue
/// needs its level 1, a settings file its ranges, the selection of a fresh install its assets.
/// Each rule is registered by the code that relies on it, and the game's start-up and
/// tools/validate both run `Check`, so the validator refuses exactly what the game refuses.
class ContentRules
{
public:
    /// Appends one message per fault ("file: /json/path: what is wrong") to `faults`.
    using Rule = void (*)(AssetDatabase& assets, std::vector<std::string>& faults);

    /// Register from a static object: `static const engine::ContentRules::Registration r(&CheckLevels);`
    struct Registration
    {
        explicit Registration(Rule rule) { ContentRules::Add(rule); }
    };

    static void Add(Rule rule);

    /// Loads every asset (AssetDatabase::ValidateAll), then runs every rule; returns every fault,
    /// one message each. The settings must be loaded first. A rule may also throw ContentError.
    static std::vector<std::string> Check(AssetDatabase& assets);
};

} // namespace engine
