/*
 * Turns the program's arguments into four file names, runs one assembly with them and reports the
 * result. Options are read from left to right; a faulty one costs only a warning on standard
 * output, and the assembly still runs. The assembler object lives for that single run, and its
 * error count gives both the summary line and the exit status.
 */
#include "command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "tmk.h"

namespace tmk {

namespace {

void PrintBanner() {
    printf("Tamrik Meta-Assembler  tmk  Version %s\n", TMK_VERSION);
}

void PrintUsage() {
    printf("\nUsage: tmk source [-L listing] [-H object] [-E errors]\n"
           "\n"
           "  source       the main source file\n"
           "  -L name      write a listing file\n"
           "  -H name      write the object file (its format is chosen in the source with HOF)\n"
           "  -E name      write the error file; without it, errors go to standard output\n"
           "  --help       show this text\n"
           "  --version    show the version\n"
           "\n"
           "The file name may follow the option letter directly (-Lprog.lst). The exit status is the\n"
           "number of errors, at most 255.\n");
}

} // namespace

int RunCommandLine(int argc, const char* const* argv) {
    // Recognised only as the sole argument: beside others, --help reaches the loop below, where
    // its second '-' is no known letter and it is ignored with a warning.
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "--version") == 0)) {
        PrintBanner();
        if (strcmp(argv[1], "--help") == 0) PrintUsage();
        return 0;
    }
    // A source not yet given is recognised by the placeholder's leading blank.
    std::string source = "        .   ";
    std::string listing, object, errors;
    PrintBanner();
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] == '-') {
            // The cast keeps a character above 127 from reaching toupper as a negative value,
            // which it does not accept.
            int letter = toupper(static_cast<unsigned char>(argument[1]));
            std::string* target = letter == 'E'   ? &errors
                                  : letter == 'H' ? &object
                                  : letter == 'L' ? &listing
                                                  : nullptr;
            if (!target || argument[1] == '\0') {
                printf("\nWarning -- Illegal Option Ignored\n");
                continue;
            }
            // The increment in the separate form keeps the name from being read again as the
            // source. That argument is taken whatever it looks like: "-L -H" names the listing
            // "-H".
            if (argument[2] != '\0') {
                *target = argument + 2;
            } else if (i + 1 < argc) {
                *target = argv[++i];
            } else {
                printf("\nWarning -- -%c Option Ignored, No File Name\n", letter);
                break;
            }
        } else if (source[0] != ' ') {
            printf("\nWarning -- Extra Source File Ignored\n");
        } else {
            source = argument;
        }
    }
    fflush(stdout);
    TTmk* assembler = new TTmk;
    assembler->sendsCounts = false; // the console shows the pass starts only
    assembler->Assemble(source.c_str(), listing.c_str(), object.c_str(), errors.c_str());
    unsigned count = assembler->errorCount;
    printf("\nChecksum = %ld\nEnd of Assembly -- ", static_cast<long>(assembler->checksum));
    if (count == 0)
        printf("No Errors\n");
    else if (count == 1)
        printf("1 Error\n");
    else
        printf("%d Errors\n", static_cast<int>(count));
    delete assembler;
    // The system keeps only the low eight bits of an exit status, so 256 errors would otherwise
    // look like success.
    return count > 255 ? 255 : static_cast<int>(count);
}

} // namespace tmk
