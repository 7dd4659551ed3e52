#pragma once

namespace platform {

// The last step of main, once the application object is gone and every file is written: ends the process
// with status. On Windows it ends at once, without the libraries' unload code: the C++ runtime's unload can
// wait forever there for a thread that process exit has already stopped, which would leave a closed game
// running. Elsewhere it returns status for main to return.
int finishProcess(int status);

} // namespace platform
