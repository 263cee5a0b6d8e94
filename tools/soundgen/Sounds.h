#pragma once
#include "Synth.h"

/// The game's sound effects, each a pure function of its seed.
namespace sounds
{

/// The referee's pea whistle that starts a run: a firm blast whose pea rattles the tone, with
/// breath, a chiff as it starts and the stadium answering.
synth::Buffer Whistle();
/// The crowd under play: a murmur of many voices and a distant hum, a loop that joins seamlessly.
synth::Buffer CrowdLoop();
/// The finger's stroke leaving the screen: a short rising swish of air.
synth::Buffer Swish();
/// The keeper's dive: a grunt as he pushes off, the rush of the body, the landing.
synth::Buffer Dive();
/// A coin dropping into the balance: a bright ding; `variant` tunes it.
synth::Buffer Coin(int variant);
/// The win window: a short rising fanfare.
synth::Buffer WinJingle();
/// The lose window: two falling notes.
synth::Buffer LoseJingle();
/// A purchase: the till's two chimes and a shimmer.
synth::Buffer Purchase();
/// A purchase refused: a low double buzz.
synth::Buffer Refused();
/// The rewarded coins paid: a sparkling climb.
synth::Buffer Reward();
/// A star tapped: a quick twinkle.
synth::Buffer Star();
/// Any button: a soft, short tick.
synth::Buffer Click();
/// The ball caught: a slap of leather on gloves and the crowd's sigh.
synth::Buffer Save();
/// The ball in the net: the mesh snapping and rustling.
synth::Buffer Net();
/// The ball bouncing on the turf: a soft, dull thud (unlike a kick).
synth::Buffer Bounce();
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
