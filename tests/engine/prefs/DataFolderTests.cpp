/*
 * Runs DefaultDataFolder under different values of XDG_DATA_HOME and HOME and compares the folder
 * it returns. Each case sets both variables through scoped objects, which put the old values back
 * before the next case starts.
 */
#include "engine/prefs/DataFolder.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{

/// Sets or unsets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        // Copied, since a later setenv or unsetenv may invalidate the pointer getenv returned. A
        // variable that was unset leaves m_Old empty, so the destructor unsets it again instead of
        // setting it to "".
        if (const char* old = std::getenv(name)) m_Old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(m_Old ? m_Old->c_str() : nullptr); }

private:
    void Apply(const char* value)
    {
        if (value)
            setenv(m_Name, value, 1);
        else
            unsetenv(m_Name);
    }

    const char* m_Name;
    std::optional<std::string> m_Old;
};

} // namespace

TEST(DataFolderTest, FollowsXdgDataHomeThenHome)
{
    const std::string passwdHome = getpwuid(getuid())->pw_dir;
    struct Case
    {
        const char* Xdg; // nullptr: unset
        const char* Home;
        std::string Expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, and without HOME the password entry's
    // folder takes its place.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/goalrush"},
        {"", "/home/ann", "/home/ann/.local/share/goalrush"},
        {nullptr, "/home/ann", "/home/ann/.local/share/goalrush"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/goalrush"},
        {nullptr, nullptr, passwdHome + "/.local/share/goalrush"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.Xdg ? c.Xdg : "(unset)") +
                     " HOME=" + (c.Home ? c.Home : "(unset)"));
        const ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
        const ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(engine::DefaultDataFolder(), std::filesystem::path(c.Expected));
    }
}
