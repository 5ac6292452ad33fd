#include "main/command_line.h"

#include "factor/numberreader.h"
#include "resources/identity.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace kelvaro {

namespace {

constexpr char ProgramName[] = "kelvaro";

const char HelpText[] =
    "Uso: kelvaro [OPZIONE]\n"
    "     kelvaro NUMERO...\n"
    "     kelvaro -\n"
    "Trova i fattori primi di numeri interi.\n"
    "\n"
    "Senza argomenti apre la finestra di Kelvaro.\n"
    "Con uno o più NUMERI scrive per ognuno una riga: il numero, \": \" e i suoi\n"
    "fattori primi in ordine crescente, uniti da \"*\", un primo ripetuto scritto\n"
    "come potenza (360: 2^3*3^2*5). 0 e 1 non hanno fattori: \"0:\" e \"1:\".\n"
    "Con - legge i numeri dallo standard input, separati da spazi o a capo.\n"
    "I numeri vanno da 0 a 18446744073709551615; sono ammessi un + iniziale\n"
    "e gli zeri iniziali.\n"
    "\n"
    "Opzioni:\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -v, --version  mostra la versione ed esce\n"
    "  --             quel che segue sono numeri, anche se comincia con -\n"
    "\n"
    "Stato di uscita: 0 se ogni numero è stato scomposto, 1 se un numero o\n"
    "un'opzione non sono stati accettati.\n";

// An argument that asks for an option rather than naming a number: "-x" or
// "--xyz". "-" is standard input; "-5" is a (refused) number, so that a
// negative number is answered like any other bad number.
bool isOption(std::string_view arg)
{
    if (arg.size() < 2 || arg[0] != '-')
        return false;
    const char next = arg[1];
    return !(next >= '0' && next <= '9') && next != '+';
}

void refuse(std::FILE* out, std::FILE* err, std::string_view token)
{
    std::fflush(out);  // keeps the lines in order when both streams are a terminal
    std::fprintf(err, "%s: %s\n", ProgramName, DescribeBadToken(token).c_str());
}

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const argv[], std::FILE* in, std::FILE* out,
                                  std::FILE* err)
{
    if (argc <= 1)
        return std::nullopt;

    // Options first: an unknown one, or --help/--version, decides alone, as
    // QCommandLineParser does; "--" ends the options.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !isOption(arg))
            continue;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(HelpText, out);
            return std::fflush(out) == 0 ? 0 : 1;
        } else if (arg == "-v" || arg == "--version") {
            std::fprintf(out, "%s %s\n", identity::Title, ShownVersion().toUtf8().constData());
            return std::fflush(out) == 0 ? 0 : 1;
        } else {
            std::fprintf(err, "%s: opzione sconosciuta «%s»\nPer l'aiuto: %s --help\n", ProgramName,
                         EscapeToken(arg).c_str(), ProgramName);
            return 1;
        }
    }

    bool allValid = true;
    optionsEnded = false;
    std::string lines;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg == "-") {
            std::fputs(lines.c_str(), out);
            lines.clear();
            allValid = FactorStream(in, out, err, ProgramName) && allValid;
            continue;
        }
        if (const std::optional<std::uint64_t> n = ParseNumberToken(arg)) {
            AppendFactorLine(lines, *n);
        } else {
            std::fputs(lines.c_str(), out);
            lines.clear();
            refuse(out, err, arg);
            allValid = false;
        }
    }
    std::fputs(lines.c_str(), out);
    if (std::fflush(out) != 0)
        return 1;
    return allValid ? 0 : 1;
}

bool HasDisplay()
{
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

const char* NoDisplayMessage()
{
    return "kelvaro: nessuno schermo disponibile, la finestra non si può aprire.\n"
           "Per scomporre numeri dalla riga di comando: kelvaro --help\n";
}

}  // namespace kelvaro
