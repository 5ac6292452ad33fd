// Reads whole numbers separated by white space and prints "<n>: <line>",
// where line is what MEMORIZZA would copy: the factor list's entries joined by
// "*".  After bench/to_lines.awk, GNU factor's output reads the same.  It is
// the command line's own reading and writing, in a process of its own.
#include "cli/command_line.h"

int main(int argc, char* argv[])
{
    (void)argc;
    char* alone[] = { argv[0], nullptr };
    kelvaro::CommandStreams streams;
    return kelvaro::RunCommandLine(1, alone, streams).status;
}
