/*
 * Flushes output, then ends the process.
 */
#include "platform/process_end.h"

#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

int finishProcess(int status)
{
    // TerminateProcess skips the C runtime's exit, so text still buffered would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
#endif
    return status;
}

} // namespace platform
