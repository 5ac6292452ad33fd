#include "cli/command_line.h"

#include "cli/input.h"
#include "cli/line_writer.h"
#include "cli/messages.h"
#include "cli/numberreader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/parallel_lines.h"
#include "cli/time_limit.h"

#include <getopt.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

namespace {

// getopt_long's array and short options, from the one table of options:
// an option without a letter returns kLongOnly plus its index.
constexpr int kLongOnly = 256;

struct GetoptTables {
    std::vector<option> longOptions;
    std::string shortOptions = ":";  // ':' first: a missing argument returns ':'
};

GetoptTables getoptTables()
{
    GetoptTables tables;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const OptionEntry& o = kOptions[i];
        const int hasArg = o.argument != nullptr ? required_argument : no_argument;
        const int val = o.shortName != '\0' ? o.shortName : kLongOnly + static_cast<int>(i);
        tables.longOptions.push_back({ o.longName, hasArg, nullptr, val });
        if (o.shortName != '\0') {
            tables.shortOptions += o.shortName;
            if (o.argument != nullptr)
                tables.shortOptions += ':';
        }
    }
    tables.longOptions.push_back({ nullptr, 0, nullptr, 0 });
    return tables;
}

// The table's entry getopt_long returned, or nullptr for a refusal.
const OptionEntry* optionReturned(int c)
{
    if (c >= kLongOnly && c < kLongOnly + static_cast<int>(std::size(kOptions)))
        return &kOptions[c - kLongOnly];
    for (const OptionEntry& o : kOptions)
        if (o.shortName != '\0' && c == o.shortName)
            return &o;
    return nullptr;
}

// getopt_long, silenced, tells only that an option was refused; say which
// way, as its own messages would (with the option's text escaped).
std::string optionError(int returned, const char* arg, int shortOption)
{
    if (shortOption != 0 && (arg == nullptr || arg[1] != '-')) {
        if (returned == ':')
            return OptionNeedsArgumentMessage(std::string("-") + static_cast<char>(shortOption));
        return UnknownShortOptionMessage(static_cast<char>(shortOption));
    }
    const std::string_view whole = arg != nullptr ? arg : "";
    const std::string_view text = whole.substr(0, whole.find('='));
    const std::string_view name = text.substr(std::min<std::size_t>(2, text.size()));
    std::size_t index = 0;
    const Match match = MatchOption(name, index);
    if (match == Match::Ambiguous)
        return AmbiguousOptionMessage(text);
    if (match == Match::One) {
        const std::string full = std::string("--") + kOptions[index].longName;
        if (kOptions[index].argument == nullptr)
            return OptionTakesNoArgumentMessage(full);
        return OptionNeedsArgumentMessage(full);
    }
    return UnknownOptionMessage(text);
}

// Whether --is-prime is among the arguments, before any "--": its exit
// statuses hold for usage errors too, whichever comes first.
bool asksIsPrime(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg.size() <= 2 || arg.substr(0, 2) != "--")
            continue;
        std::size_t index = 0;
        const std::string_view name = arg.substr(2, arg.find('=') - 2);
        if (MatchOption(name, index) == Match::One && kOptions[index].id == OptionId::IsPrime)
            return true;
    }
    return false;
}

// Reads fd to its end in blocks, the lines so far written out before each
// read that may wait, so numbers typed at a terminal are answered at once.
// Stops at a write error.  The error number of a failed read, or 0.
int factorStream(int fd, Output& out, LineWriter<DirectLines>& writer)
{
    NumberStream stream(writer);
    std::vector<char> block(Output::kWriteSize);
    for (;;) {
        if (!out.Flush())
            return 0;
        const long got = ReadInput(fd, block.data(), block.size());
        if (got < 0) {
            const int error = errno;
            stream.Finish();
            return error;
        }
        if (got == 0)
            break;
        stream.Feed(block.data(), static_cast<std::size_t>(got));
    }
    stream.Finish();
    return 0;
}

// Writes one text and closes standard output: the status of --help and
// --version.
int writeText(const std::string& text, const CommandStreams& streams)
{
    Output out(streams.out);
    out.Buffer() = text;
    if (out.Close())
        return 0;
    WriteAll(streams.err, WriteErrorMessage(out.Error()));
    return 1;
}

}  // namespace

CommandOutcome RunCommandLine(int argc, char* argv[], const CommandStreams& streams)
{
    if (argc <= 1 && streams.inputIsTerminal && streams.displayAvailable)
        return { true, 0 };

    // With --is-prime, 1 means "not prime": trouble is 2.
    const int refusedStatus = asksIsPrime(argc, argv) ? 2 : 1;
    LineChoice choice;
    bool parallelGiven = false;
    bool window = false;
    const GetoptTables tables = getoptTables();
#if defined(__GLIBC__)
    optind = 0;  // a full reset, for a second call in the same process
#else
    optind = 1;
#endif
    opterr = 0;
    for (;;) {
        const int previous = optind;
        const int c = getopt_long(argc, argv, tables.shortOptions.c_str(),
                                  tables.longOptions.data(), nullptr);
        if (c == -1)
            break;
        const OptionEntry* const taken = optionReturned(c);
        if (taken == nullptr) {
            // The refused option is the last argument getopt took.
            const int at = optind > previous ? optind - 1 : previous;
            WriteAll(streams.err, optionError(c, at < argc ? argv[at] : nullptr, optopt));
            return { false, refusedStatus };
        }
        switch (taken->id) {
        case OptionId::Exponents:
            choice.form = LineForm::Exponents;
            break;
        case OptionId::Format: {
            std::size_t index = 0;
            const Match match = MatchForm(optarg, index);
            if (match != Match::One) {
                WriteAll(streams.err, InvalidFormatMessage(optarg, match == Match::Ambiguous));
                return { false, refusedStatus };
            }
            choice.form = kForms[index].form;
            break;
        }
        case OptionId::Divisors:
        case OptionId::CountDivisors:
        case OptionId::SumDivisors:
        case OptionId::Totient:
        case OptionId::IsPrime:
            if (choice.value != nullptr && choice.value != taken) {
                WriteAll(streams.err,
                         ConflictingOptionsMessage(choice.value->longName, taken->longName));
                return { false, refusedStatus };
            }
            choice.value = taken;
            break;
        case OptionId::Timeout: {
            std::chrono::nanoseconds limit {};
            if (!ParseSeconds(optarg, limit)) {
                WriteAll(streams.err, InvalidTimeoutMessage(optarg));
                return { false, refusedStatus };
            }
            choice.timeLimit = limit;
            break;
        }
        case OptionId::Parallel:
            if (!ParseParallel(optarg, choice.threads)) {
                WriteAll(streams.err, InvalidParallelMessage(optarg, kMaxParallel));
                return { false, refusedStatus };
            }
            parallelGiven = true;
            break;
        case OptionId::Certificate:
            choice.certificates = true;
            break;
        case OptionId::Window:
            window = true;
            break;
        case OptionId::Help:
            return { false, writeText(HelpText(), streams) };
        case OptionId::Version:
            return { false, writeText(VersionNotice(), streams) };
        }
    }

    if (window) {
        if (optind < argc) {
            WriteAll(streams.err, ExtraOperandMessage(argv[optind]));
            return { false, refusedStatus };
        }
        return { true, 0 };
    }

    if (!parallelGiven)
        choice.threads = AvailableProcessors();
#if defined(KELVARO_NO_THREADS)
    choice.threads = 1;
#endif
    Output out(streams.out);
    DirectLines direct(out, streams.err);
    LineWriter<DirectLines> writer(direct, streams.err, choice);
    writer.SetThreads(choice.threads);
    const auto readStream = [&] {
#if !defined(KELVARO_NO_THREADS)
        if (choice.threads > 1)
            return FactorStreamInParallel(streams.in, out, direct, writer, choice);
#endif
        return factorStream(streams.in, out, writer);
    };
    int readError = 0;
    if (optind >= argc) {
        readError = readStream();
    } else {
        for (int i = optind; i < argc && !out.Failed(); ++i) {
            if (std::strcmp(argv[i], "-") == 0) {
                if (const int error = readStream(); error != 0)
                    readError = error;
            } else {
                writer.Operand(argv[i]);
            }
        }
    }
    if (!out.Close()) {
        WriteAll(streams.err, WriteErrorMessage(out.Error()));
        return { false, refusedStatus };
    }
    if (readError != 0) {
        WriteAll(streams.err, ReadErrorMessage(readError));
        return { false, refusedStatus };
    }
    if (choice.IsPrimeTest()) {
        const LineFlags& flags = writer.Flags();
        const int status = !flags.allValid ? 2 : flags.probablePrime ? 3 : flags.notPrime ? 1 : 0;
        return { false, status };
    }
    return { false, writer.Flags().allValid && !writer.Flags().unfinished ? 0 : 1 };
}

}  // namespace kelvaro
