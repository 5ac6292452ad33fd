#pragma once

// What the command line offers, written once: its options and the forms of
// --format.  The help, getopt_long's array, the form parser and the manual
// pages (cli/manual_page.cpp, run by the build) all read these tables, so
// adding an option here is all it takes to have it parsed and documented.
// Texts are English message ids (po/it.po translates them); the manual's are
// roff.

#include "cli/factor_lines.h"

#include <cstddef>
#include <string_view>

namespace kelvaro {

// Marks a message id for the catalogue where it is only named, not translated.
#define KELVARO_N_(text) text

enum class OptionId {
    Exponents,
    Format,
    Divisors,
    CountDivisors,
    SumDivisors,
    Totient,
    IsPrime,
    Timeout,
    Parallel,
    Certificate,
    Window,
    Help,
    Version
};

struct OptionEntry {
    OptionId id;
    const char* longName;
    char shortName;        // '\0' when there is none
    const char* argument;  // the argument's name, a message id; nullptr for none
    const char* help;      // the help's description; '\n' starts a new line
    const char* manual;    // the manual page's paragraph, roff
    // What the line gives in place of the factors, and its JSON key; only
    // the options that choose one, of which at most one is taken.
    LineValue value = LineValue::Factors;
    const char* jsonKey = nullptr;
};

inline constexpr OptionEntry kOptions[] = {
    { OptionId::Exponents, "exponents", 'h', nullptr,
      KELVARO_N_("write a repeated factor once, as p^e, and separate\n"
                 "the factors with spaces: 360: 2^3 3^2 5"),
      KELVARO_N_("Write a repeated factor once, as\n"
                 ".IR p \\(ha e ,\n"
                 "and separate the factors with spaces:\n"
                 ".BR \"360: 2\\(ha3 3\\(ha2 5\" ,\n"
                 "as GNU\n"
                 ".B factor \\-h\n"
                 "does.") },
    { OptionId::Format, "format", '\0', KELVARO_N_("FORM"),
      KELVARO_N_("write the factors as FORM, one of:"),
      KELVARO_N_("Write the factors as\n"
                 ".IR FORM ,\n"
                 "one of:") },
    { OptionId::Divisors, "divisors", '\0', nullptr,
      KELVARO_N_("write every divisor, in increasing order:\n"
                 "360: 1 2 3 4 5 6 8 9 10 12 15 ... 180 360"),
      KELVARO_N_(
          "Write every divisor of the number, in increasing order:\n"
          ".BR \"360: 1 2 3 4 5 6 8 9 10 12 15 18 20 24 30 36 40 45 60 72 90 120 180 360\" .\n"
          "A number with more than a million divisors gets a message\n"
          "instead (their count is what\n"
          ".B \\-\\-count\\-divisors\n"
          "gives)."),
      LineValue::Divisors, "divisors" },
    { OptionId::CountDivisors, "count-divisors", '\0', nullptr,
      KELVARO_N_("write how many divisors: 360: 24"),
      KELVARO_N_("Write how many divisors the number has:\n"
                 ".BR \"360: 24\" ."),
      LineValue::DivisorCount, "divisor_count" },
    { OptionId::SumDivisors, "sum-divisors", '\0', nullptr,
      KELVARO_N_("write the sum of the divisors: 360: 1170"),
      KELVARO_N_("Write the sum of the divisors of the number, itself included:\n"
                 ".BR \"360: 1170\" ."),
      LineValue::DivisorSum, "divisor_sum" },
    { OptionId::Totient, "totient", '\0', nullptr,
      KELVARO_N_("write Euler's totient, how many numbers from 1 to\n"
                 "the number share no factor with it: 360: 96"),
      KELVARO_N_("Write Euler's totient: how many numbers from 1 to the number\n"
                 "have no prime factor in common with it,\n"
                 ".BR \"360: 96\" .\n"
                 "For these four options 1 gives 1, and 0 is refused with a\n"
                 "message: every number divides it."),
      LineValue::Totient, "totient" },
    { OptionId::IsPrime, "is-prime", '\0', nullptr,
      KELVARO_N_("write whether the number is prime, without\n"
                 "factorising it: 97: prime, 91: not prime, or\n"
                 "probable prime past 2^64 when not proven"),
      KELVARO_N_("Write whether the number is prime, without factorising it:\n"
                 ".BR \"97: prime\" ,\n"
                 ".B \"91: not prime\"\n"
                 "(0 and 1 are not prime), or\n"
                 ".B \"probable prime\"\n"
                 "for a number past 2\\(ha64 that passes the test but is not proven\n"
                 "prime.\n"
                 "The exit status tells the same (see EXIT STATUS).\n"
                 "At most one of\n"
                 ".BR \\-\\-divisors ,\n"
                 ".BR \\-\\-count\\-divisors ,\n"
                 ".BR \\-\\-sum\\-divisors ,\n"
                 ".B \\-\\-totient\n"
                 "and\n"
                 ".B \\-\\-is\\-prime\n"
                 "is given."),
      LineValue::Primality, "primality" },
    { OptionId::Timeout, "timeout", '\0', KELVARO_N_("SECONDS"),
      KELVARO_N_("stop factorising a number after SECONDS (such as\n"
                 "1 or 2.5) and write the prime factors found, then\n"
                 "the parts left whole in parentheses: 2^3*(...)"),
      KELVARO_N_("Give each number at most\n"
                 ".I SECONDS\n"
                 "of wall time (digits with an optional fraction after a\n"
                 ".BR . ,\n"
                 "greater than 0, in every locale).\n"
                 "When the time is up the line gives the prime factors found so\n"
                 "far, then each part not yet factorised in full in parentheses:\n"
                 ".BR \"N: 2\\(ha3*(1234.\\|.\\|.)\" ;\n"
                 "standard error names the number and the exit status is 1.\n"
                 "With a divisor option such a number gets the message alone.\n"
                 "A number finished in time is written as without the option."),
      LineValue::Factors, nullptr },
    { OptionId::Parallel, "parallel", 'j', KELVARO_N_("N"),
      KELVARO_N_("factorise on N threads at once (default: the\n"
                 "processors this process may run on); the lines\n"
                 "and messages are the same, in input order"),
      KELVARO_N_("Factorise the numbers read from standard input on\n"
                 ".I N\n"
                 "threads at once, from 1 to 1024; the default is the number of\n"
                 "processors the process may run on.\n"
                 "The lines, the messages and the exit status are those of\n"
                 ".BR \\-\\-parallel=1 ,\n"
                 "in input order, and each line is written as soon as it and the\n"
                 "lines before it are done.\n"
                 "A number past 2\\(ha128 (past 2\\(ha64 while the progress line may\n"
                 "show) is factorised with all\n"
                 ".I N\n"
                 "threads once the lines before it are written.\n"
                 ".B \\-\\-parallel=1\n"
                 "starts no thread.") },
    { OptionId::Certificate, "certificate", '\0', nullptr,
      KELVARO_N_("after each line, write each distinct prime factor\n"
                 "past 2^64 and its primality certificate, one line\n"
                 "each, in PARI/GP's primecert form"),
      KELVARO_N_("After each number's line, write one line for each distinct prime\n"
                 "factor past 2\\(ha64: the prime, a space and its certificate in the\n"
                 "form PARI/GP's\n"
                 ".B primecert\n"
                 "writes and\n"
                 ".B primecertisvalid\n"
                 "accepts:\n"
                 ".BR \"[[N, t, s, a4, [x, y]], ...]\" ,\n"
                 "one step a curve y\\(ha2 = x\\(ha3 + a4 x + b modulo N of order\n"
                 "N + 1 \\- t = s q through the point (x, y), q the next step's N,\n"
                 "the last q below 2\\(ha64.\n"
                 "With\n"
                 ".B \\-\\-is\\-prime\n"
                 "the line follows a\n"
                 ".B prime\n"
                 "line past 2\\(ha64; with\n"
                 ".B \\-\\-format=json\n"
                 "the certificate is the string under\n"
                 ".B certificate\n"
                 "beside its prime.\n"
                 "A prime of more than 1000 digits is not proven: it gets no\n"
                 "certificate, and standard error says it is a probable prime.") },
    { OptionId::Window, "window", '\0', nullptr, KELVARO_N_("open the window"),
      KELVARO_N_("Open the window.") },
    { OptionId::Help, "help", '\0', nullptr, KELVARO_N_("display this help and exit"),
      KELVARO_N_("Display a help text and exit.") },
    { OptionId::Version, "version", '\0', nullptr,
      KELVARO_N_("output version information and exit"),
      KELVARO_N_("Output version information and exit.") },
};

struct FormEntry {
    const char* name;
    LineForm form;
    const char* help;    // what the help says of it
    const char* manual;  // the same in the manual page, roff
};

// The first form is the default.
inline constexpr FormEntry kForms[] = {
    { "kelvaro", LineForm::Product, KELVARO_N_("360: 2^3*3^2*5 (the default)"),
      KELVARO_N_("the default,\n"
                 ".BR \"360: 2\\(ha3*3\\(ha2*5\" .") },
    { "exponents", LineForm::Exponents, KELVARO_N_("360: 2^3 3^2 5 (as -h)"),
      KELVARO_N_("as\n"
                 ".BR \\-h .") },
    { "expanded", LineForm::Expanded, KELVARO_N_("360: 2 2 2 3 3 5 (as factor(1) does)"),
      KELVARO_N_("every prime as often as it divides,\n"
                 ".BR \"360: 2 2 2 3 3 5\" ,\n"
                 "byte for byte the line of\n"
                 ".BR factor (1).") },
    {
        "json",
        LineForm::Json,
        KELVARO_N_("one JSON object a line (see the manual page)"),
        KELVARO_N_("one JSON object per number and line (JSON Lines), described under\n"
                   ".BR JSON ."),
    },
};

// Where the help's descriptions begin, and where their next lines do.
inline constexpr std::size_t kHelpColumn = 22;
inline constexpr std::size_t kHelpNextLineColumn = 24;

enum class Match { None, One, Ambiguous };

// An exact name, or the only one the text begins, as getopt and argmatch
// take unambiguous abbreviations.  found is set when the match is One.
Match MatchOption(std::string_view text, std::size_t& found);
Match MatchForm(std::string_view text, std::size_t& found);

// The table's entry of an option.
const OptionEntry& OptionOf(OptionId id);

}  // namespace kelvaro
