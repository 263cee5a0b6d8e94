#pragma once
#include <string>
#include <string_view>

class SkinData;
class BallData;

/// The player's progress in the preferences store: the level to play and the selected skins.
/// Nothing is cached here; every read goes to the store, every write reaches it at once.
class SaveManager
{
public:
    static constexpr int StartLevel = 1;
    static constexpr std::string_view DefaultSkin = "Vantor";
    static constexpr std::string_view DefaultBall = "Ball_B0011";

    static constexpr const char* SavedLevelKey = "SavedLevel";
    static constexpr const char* SavedSkinKey = "SavedSkin";
    static constexpr const char* SavedBallKey = "SavedBall";

    /// Number of the level to play; any number is kept as written (the level manager repairs it).
    static int SavedLevel();
    static void SetSavedLevel(int level);
    /// Asset name of the selected character skin.
    static std::string SavedSkin();
    static void SetSavedSkin(std::string_view name);
    /// Asset name of the selected ball.
    static std::string SavedBall();
    static void SetSavedBall(std::string_view name);

    /// The selected skin's asset, or the default skin when the saved name has none (the saved
    /// name is left as it is). Null only without content.
    static const SkinData* CurrentSkinData();
    /// The selected ball's asset, or the default ball; as `CurrentSkinData`.
    static const BallData* CurrentBallData();
};
