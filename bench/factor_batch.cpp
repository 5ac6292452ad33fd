// The command line's reading, factorising and writing in a process of its
// own, linked statically, for timing against GNU factor: numbers of any size
// from standard input, the command line's options.  Its default line is what
// MEMORIZZA would copy ("360: 2^3*3^2*5"); --format=expanded gives GNU
// factor's own line.
#include "cli/command_line.h"

int main(int argc, char* argv[])
{
    kelvaro::CommandStreams streams;
    return kelvaro::RunCommandLine(argc, argv, streams).status;
}
