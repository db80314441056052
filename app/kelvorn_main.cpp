// kelvorn: the Analyze batch from the command line (and the desktop window when it is built).
#include "app/lib/kelvorn_app.h"

#include <iostream>

int main(int argc, char** argv)
{
    kelvorn::KelvornApp app;
    return app.Run(argc, argv, std::cout, std::cerr);
}
