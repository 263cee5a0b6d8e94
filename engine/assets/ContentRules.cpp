/*
 * Gathers the faults of a whole content folder: the assets are loaded first, then the registered
 * rules run in the order they were added, all appending to one list. A ContentError thrown by a
 * rule joins that list, so later rules still run.
 */
#include "engine/assets/ContentRules.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/ContentError.h"
#include <algorithm>

namespace engine
{

namespace
{
std::vector<ContentRules::Rule>& Rules()
{
    static std::vector<ContentRules::Rule> rules;
    return rules;
}
} // namespace

void ContentRules::Add(Rule rule)
{
    Rules().push_back(rule);
}

std::vector<std::string> ContentRules::Check(AssetDatabase& assets)
{
    std::vector<std::string> faults = assets.ValidateAll();
    for (const Rule rule : Rules())
    {
        try
        {
            rule(assets, faults);
        }
        catch (const ContentError& e)
        {
            faults.insert(faults.end(), e.Messages().begin(), e.Messages().end());
        }
    }
    // A rule that loads assets meets the broken ones again; each fault is reported once.
    std::vector<std::string> unique;
    // The first occurrence keeps its place: A, B, A becomes A, B.
    for (std::string& fault : faults)
        if (std::find(unique.begin(), unique.end(), fault) == unique.end())
            unique.push_back(std::move(fault));
    return unique;
}

} // namespace engine
