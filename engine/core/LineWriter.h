#pragma once
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace engine
{

/// Writes lines to stdio streams (stderr, an events file) from a thread of its own. A write to a
/// terminal, a pipe or a disk costs more than a whole frame's work, so the frame only copies the
/// line into a slot of a fixed queue; the thread writes the slots out in the order they were
/// queued, each flushed to its stream. A line that does not fit a slot, or one that finds the
/// queue full, is written where it is made once everything queued before it is out: nothing is
/// ever dropped or reordered. A queued line is out within 20 ms, or a quarter of a second after a
/// second with no lines. Everything queued is written out at a normal exit; a process killed
/// outright loses only what was queued in those last moments. The browser build has no threads
/// and writes each line where it is made.
///
/// Any thread may write. Each stream written to must stay open until `Flush` has returned after
/// its last line.
class LineWriter
{
public:
    /// The longest line that is queued; a longer one is written at once.
    static constexpr std::size_t SlotSize = 240;
    /// Lines that may wait at once; a line finding them all taken is written at once.
    static constexpr std::size_t SlotCount = 128;

    /// Queues the line made of `parts` (in that order, with no separator) for `file`, after
    /// everything queued before. `failed`, when given, is set once a write or flush of such a
    /// line fails, and lines given the same flag are skipped from then on.
    static void Write(std::FILE* file, std::initializer_list<std::string_view> parts,
                      std::atomic<bool>* failed = nullptr);

    /// Waits until everything queued is out, then writes the line here: for the lines that must
    /// be on the stream when the call returns (a warning seen at once, in its place).
    static void WriteNow(std::FILE* file, std::initializer_list<std::string_view> parts,
                         std::atomic<bool>* failed = nullptr);

    /// Returns once every line queued so far is written and flushed. For moments the process may
    /// end without running its exit (the app put in the background), a stream about to close, a
    /// test reading what was written.
    static void Flush();
};

} // namespace engine
