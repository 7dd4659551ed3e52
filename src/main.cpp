#include "command_line.h"
#include "my_app.h"
#include "platform/process_end.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitStatus = handleCommandLine(argc, argv))
        return *exitStatus;
    return platform::finishProcess(runApplication(argc, argv));
}
