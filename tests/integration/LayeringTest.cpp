// The shape of the code: which folder may include which. The arrows live in docs/layering.txt so
// that a new one is a decision made in a diff, not an accident.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
const fs::path Root = GOALRUSH_SOURCE_DIR;

using Arrow = std::pair<std::string, std::string>;

/// engine/<concept>, src/<concept>, app or tools/<tool> for a path relative to the root.
std::string FolderOf(const fs::path& relative)
{
    // "engine/core/World.h" gives "engine/core", and a file in app gives just "app". Outside app
    // the path needs a folder below the top one, or the file name would be taken for it; ScanTree
    // filters out shorter paths first.
    auto part = relative.begin();
    const std::string top = part->string();
    if (top == "app") return top;
    ++part;
    return top + "/" + part->string();
}

/// The folder an include names: "engine/core/World.h" and "game/GameManager.h" (the game's own
/// include root is src/); a bare name stays in the including folder.
std::string IncludedFolder(const std::string& include, const std::string& from)
{
    const std::size_t slash = include.find('/');
    if (slash == std::string::npos) return from;
    const std::string first = include.substr(0, slash);
    if (first == "engine")
        return "engine/" + include.substr(slash + 1, include.find('/', slash + 1) - slash - 1);
    // The disk decides whether the first part is one of the game's own folders. Any other prefix
    // counts as the including folder itself, and ScanTree drops such arrows, so a library included
    // in quotes adds none.
    if (fs::is_directory(Root / "src" / first)) return "src/" + first;
    return from;
}

// FromHeaders is the part of All that comes from .h files.
struct Arrows
{
    std::set<Arrow> All;
    std::set<Arrow> FromHeaders;
    /// One including file per arrow, to point at in a failure.
    std::map<Arrow, std::string> Example;
};

Arrows ScanTree()
{
    Arrows arrows;
    // Matches quoted includes only, so those in angle brackets make no arrows. The text is read
    // line by line without preprocessing, so an include inside an #if counts too.
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const char* top : {"engine", "src", "app", "tools"})
        for (const auto& entry : fs::recursive_directory_iterator(Root / top))
        {
            const fs::path& path = entry.path();
            if (path.extension() != ".h" && path.extension() != ".cpp") continue;
            const fs::path relative = fs::relative(path, Root);
            // Three parts are needed, as in engine/core/World.h, but only two under app: the
            // comparison adds 1 to 2 for every other top folder.
            if (std::distance(relative.begin(), relative.end()) < 2 + (relative.begin()->string() != "app"))
                continue;
            const std::string from = FolderOf(relative);
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);)
            {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const std::string to = IncludedFolder(match[1], from);
                if (to == from) continue;
                const Arrow arrow{from, to};
                arrows.All.insert(arrow);
                if (path.extension() == ".h") arrows.FromHeaders.insert(arrow);
                // emplace leaves an existing entry alone, so the first file met stays the example.
                arrows.Example.emplace(arrow, relative.string());
            }
        }
    return arrows;
}

// Reads one "from -> to" per line, skipping blank lines, # comments and lines without the arrow.
// Names are taken exactly, spaces included. A missing file gives an empty set, which the first
// test refuses.
std::set<Arrow> ListedArrows()
{
    std::set<Arrow> listed;
    std::ifstream in(Root / "docs" / "layering.txt");
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) continue;
        listed.emplace(line.substr(0, arrow), line.substr(arrow + 4));
    }
    return listed;
}

/// A cycle among the arrows as "a -> b -> a", or empty.
std::string FindCycle(const std::set<Arrow>& arrows)
{
    // Depth-first search over the arrows. The maps are sorted, so the same arrows give the same
    // cycle each time.
    std::map<std::string, std::vector<std::string>> next;
    for (const auto& [from, to] : arrows)
        next[from].push_back(to);
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    const std::function<bool(const std::string&)> visit = [&](const std::string& folder)
    {
        state[folder] = 1;
        path.push_back(folder);
        // Indexing adds an empty entry for a folder with no arrows of its own. That is allowed
        // while the loop below walks the same map, because inserting into a std::map keeps its
        // iterators and references valid.
        for (const std::string& to : next[folder])
        {
            if (state[to] == 1)
            {
                // Starts at the repeated folder and leaves out the way that led to it: a path of
                // a, b, c with an arrow from c to b gives "b -> c -> b".
                for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it)
                    cycle += *it + " -> ";
                cycle += to;
                return true;
            }
            if (state[to] == 0 && visit(to)) return true;
        }
        path.pop_back();
        // Everything reachable from here has been searched without finding a cycle, so later
        // visits can skip it.
        state[folder] = 2;
        return false;
    };
    // Tries each unvisited folder as a start, since the arrows need not all hang together.
    for (const auto& [folder, targets] : next)
        if (state[folder] == 0 && visit(folder)) break;
    return cycle;
}
} // namespace

TEST(LayeringTest, EveryFolderArrowIsListedAndEveryListedArrowIsReal)
{
    const Arrows arrows = ScanTree();
    const std::set<Arrow> listed = ListedArrows();
    ASSERT_FALSE(listed.empty()) << "docs/layering.txt lists no arrow";
    // EXPECT rather than ASSERT, so one run reports every arrow that is out of step, in both
    // directions.
    for (const Arrow& arrow : arrows.All)
        EXPECT_TRUE(listed.count(arrow))
            << "new include arrow " << arrow.first << " -> " << arrow.second << " (from "
            << arrows.Example.at(arrow) << "): add it to docs/layering.txt if it is meant";
    for (const Arrow& arrow : listed)
        EXPECT_TRUE(arrows.All.count(arrow))
            << "docs/layering.txt lists " << arrow.first << " -> " << arrow.second << ", which no file has";
}

TEST(LayeringTest, TheEngineNeverIncludesTheGameOrTheHarness)
{
    for (const Arrow& arrow : ScanTree().All)
    {
        if (arrow.first.rfind("engine/", 0) != 0) continue;
        EXPECT_EQ(arrow.second.rfind("engine/", 0), 0u) << arrow.first << " includes " << arrow.second;
    }
}

TEST(LayeringTest, HeadersAloneFormNoCycleBetweenFolders)
{
    // Tries the search on a known cycle first; otherwise one that never found anything would pass
    // the real check. Arrows that occur only in .cpp files are left out of that check.
    ASSERT_EQ(FindCycle({{"a", "b"}, {"b", "c"}, {"c", "a"}}), "a -> b -> c -> a");
    EXPECT_EQ(FindCycle(ScanTree().FromHeaders), "");
}
