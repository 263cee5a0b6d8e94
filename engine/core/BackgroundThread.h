#pragma once

namespace engine
{

/// Whether this build runs work on threads of its own (decoding content ahead, saving, writing log
/// lines). The browser build has none: such work is done where it is asked for.
#ifdef __EMSCRIPTEN__
inline constexpr bool HasBackgroundThreads = false;
#else
inline constexpr bool HasBackgroundThreads = true;
#endif

/// Puts the calling thread below the game's threads. Woken by a frame that handed it work (a save,
/// a log line), a thread of the same standing would usually take that frame's core until its work
/// is done; below it, it waits for the frame instead. Far enough below not to preempt a frame, not
/// so far that a busy machine starves it of the moments it needs. Linux only; elsewhere a no-op.
void RunBelowTheGame();

} // namespace engine
