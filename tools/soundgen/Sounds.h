#pragma once
#include "Synth.h"

/// The game's sound effects, each a pure function of its seed.
namespace sounds
{

/// The referee's pea whistle that starts a run: a trilled tone with some breath.
synth::Buffer Whistle();
/// A boot on grass: a soft thump and a short brush of filtered noise; `variant` changes the turf.
synth::Buffer Footstep(int variant);
/// Boot against leather: a falling thump, a click and a hollow pop.
synth::Buffer Kick(int variant);
/// The crowd cheering a goal.
synth::Buffer Cheer();
/// The crowd groaning at a miss.
synth::Buffer Groan();
/// The ball striking the goal frame: a ringing metal clang over a dull knock.
synth::Buffer Post();
/// A player hitting the ground after a tackle: two thuds and a scuff.
synth::Buffer Fall();

} // namespace sounds
