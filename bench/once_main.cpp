// A bench build of the program that ends itself once its window has shown its first frame: the
// whole start-up and nothing after it, for instruction counts (bench/startup_instructions.py).
#include "app/shell/application.h"
#include "app/shell/startup.h"
#include "app/window/form32.h"
#include "quit_after_first_frame.h"

int main(int, char** argv)
{
    return app::runBench(argv[0], [](app::TApplication& application) {
        auto* quitter = new QuitAfterFirstFrame(*application.mainForm());
        quitter->setParent(&application);
        application.installEventFilter(quitter);
    });
}
