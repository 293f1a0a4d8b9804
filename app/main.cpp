/*
 * Passes the program's invocation name to runBench and exits with its result.
 */
#include "app/shell/startup.h"

int main(int, char** argv)
{
    return app::runBench(argv[0]);
}
