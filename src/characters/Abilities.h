#pragma once

/// Codes of the one-shot "ability" animations, written to the animator's "AbilityIndex".
struct Abilities
{
    static constexpr int None = 0;
    static constexpr int GoalKeeperCatch = 1;
    static constexpr int FinishAnimation = 2;
    static constexpr int Fall = 3;
    static constexpr int Slide = 4;
};
