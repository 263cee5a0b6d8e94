/*
 * Adds 10 to the calling thread's nice value alone: Linux gives each thread its own, addressed by
 * thread id.
 */
#include "engine/core/BackgroundThread.h"
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine
{

void RunBelowTheGame()
{
#ifdef __linux__
    // Nice steps, 19 the lowest.
    constexpr int Niceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), Niceness);
#endif
}

} // namespace engine
