// Reads whole numbers separated by white space and prints "<n>: <line>",
// where line is what MEMORIZZA would copy: the factor list's entries joined by
// "*".  After bench/to_lines.awk, GNU factor's output reads the same.
#include "factor/numberreader.h"

#include <cstdio>

int main() { return kelvaro::FactorStream(stdin, stdout, stderr, "factor_batch") ? 0 : 1; }
