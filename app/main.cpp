#include "startup.h"

int main(int, char** argv)
{
    return app::RunBench(argv[0], app::kDefinitionResource);
}
