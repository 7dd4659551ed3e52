/*
 * Command-line answers return directly; otherwise the application's result ends the process
 * through finishProcess.
 */
#include "command_line.h"
#include "platform/process_end.h"
#include "start_up.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitStatus = handleCommandLine(argc, argv))
        return *exitStatus;
    return platform::finishProcess(runApplication(argc, argv));
}
