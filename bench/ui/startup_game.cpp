// The game's own start-up, ended at its first frame: timed by startup_bench.
#include "start_up.h"
#include "startup_probe.h"

int main(int argc, char *argv[])
{
    exitAtFirstFrame();
    return runApplication(argc, argv);
}
