// tmk: the command-line assembler.
#include "command_line.h"

int main(int argc, char** argv) {
    return tmk::RunCommandLine(argc, argv);
}
