#include "my_app.h"

int main(int argc, char *argv[])
{
    return runApplication(argc, argv);
}
