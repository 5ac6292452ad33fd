#include "cli/messages.h"

#include "cli/options.h"
#include "cli/shown_token.h"

#include "kelvaro_version.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// A build without native language support (KELVARO_NLS off, as the Windows
// one) writes the English message ids themselves.
#if __has_include(<libintl.h>) && !defined(KELVARO_NO_NLS)
#include <libintl.h>
#define KELVARO_HAVE_GETTEXT 1
#endif
#if __has_include(<langinfo.h>)
#include <langinfo.h>
#endif

namespace kelvaro {

namespace {

constexpr char kDomain[] = "kelvaro";
constexpr char kProgram[] = "kelvaro";

bool g_utf8 = false;

const char* tr(const char* id)
{
#if defined(KELVARO_HAVE_GETTEXT)
    return dgettext(kDomain, id);
#else
    return id;
#endif
}

// printf into a string; the formats are the catalogue's, checked by msgfmt.
std::string format(const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return text;
}

std::string withProgram(const std::string& message)
{
    return std::string(kProgram) + ": " + message + "\n";
}

std::string shown(std::string_view token, bool cut)
{
    /* TRANSLATORS: closes a token shown only in part; a UTF-8 catalogue may
       use the ellipsis character.  */
    return ShownToken(token, cut, g_utf8, tr("..."));
}

std::string usageError(const std::string& message)
{
    return withProgram(message) + format(tr("Try '%s --help' for more information."), kProgram) +
        "\n";
}

}  // namespace

void InitTexts(const std::string& localeDir)
{
    std::setlocale(LC_ALL, "");
#if defined(KELVARO_HAVE_GETTEXT)
    bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, nullptr);
#else
    (void)localeDir;
#endif
#if __has_include(<langinfo.h>)
    const char* codeset = nl_langinfo(CODESET);
    g_utf8 = codeset != nullptr &&
        (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
#endif
}

bool TextsAreUtf8() { return g_utf8; }

std::string RefusalMessage(TokenVerdict verdict, std::string_view token, bool cut)
{
    const std::string name = shown(token, cut);
    switch (verdict) {
    case TokenVerdict::TooManyDigits:
        return withProgram(
            format(tr("'%s' has too many digits: at most %zu are read"), name.c_str(), kMaxDigits));
    case TokenVerdict::OutOfRange:
        return withProgram(format(tr("'%s' is too large: the largest number is %s"), name.c_str(),
                                  EngineMaximumText().c_str()));
    case TokenVerdict::Number:
    case TokenVerdict::NotANumber:
        break;
    }
    return withProgram(format(tr("'%s' is not a valid whole number"), name.c_str()));
}

std::string WriteErrorMessage(int error)
{
    return withProgram(format(tr("write error: %s"), std::strerror(error)));
}

std::string ReadErrorMessage(int error)
{
    return withProgram(format(tr("read error: %s"), std::strerror(error)));
}

std::string BoundSentence(const std::function<const char*(const char*)>& translate)
{
    if (kEngineHasMaximum)
        return format(translate("numbers from 0 to %s are factorised."),
                      EngineMaximumText().c_str());
    return format(translate("numbers of up to %zu digits are factorised."), kMaxDigits);
}

std::string HelpText()
{
    std::string text = format(tr("Usage: %s [OPTION]... [NUMBER]...\n"
                                 "  or:  %s --window\n"),
                              kProgram, kProgram);
    text += tr("Print the prime factors of each whole NUMBER, one line each: the number,\n"
               "a colon and its prime factors in increasing order.  With no NUMBER, read\n"
               "the numbers from standard input, separated by white space; a NUMBER of '-'\n"
               "reads standard input too.  Run with nothing at all from a terminal where a\n"
               "display can be used, or with --window, it opens the window instead.\n"
               "\n");
    const std::string indent(kHelpNextLineColumn, ' ');
    for (const OptionEntry& o : kOptions) {
        std::string line = o.shortName != '\0' ? std::string("  -") + o.shortName + ", " : "      ";
        line += std::string("--") + o.longName;
        if (o.argument != nullptr)
            line += std::string("=") + tr(o.argument);
        line.append(line.size() + 2 <= kHelpColumn ? kHelpColumn - line.size() : 2, ' ');
        const std::string_view help = tr(o.help);
        for (std::size_t at = 0; at <= help.size();) {
            const std::size_t end = std::min(help.find('\n', at), help.size());
            text += (at == 0 ? line : indent) + std::string(help.substr(at, end - at)) + "\n";
            at = end + 1;
        }
        if (o.id != OptionId::Format)
            continue;
        std::size_t width = 0;
        for (const FormEntry& f : kForms)
            width = std::max(width, std::strlen(f.name));
        for (const FormEntry& f : kForms)
            text += indent + f.name + std::string(width + 2 - std::strlen(f.name), ' ') +
                tr(f.help) + "\n";
    }
    text += "\n";
    text += tr("A NUMBER is written in decimal digits, with an optional leading '+';\n");
    text += BoundSentence(tr) + "\n";
    text += tr("A number with two prime factors of the same size takes the longest: on\n"
               "one core of a 2-core machine about 0.2 s at 50 digits, 2 s at 60, 13 s\n"
               "at 70 and 2 minutes at 80; on two threads (-j 2) about half as long,\n"
               "and the sieve alone about 8 minutes at 90 digits and an hour at 100.\n");
    text += tr("Exit status is 0 if every NUMBER was factorised, 1 if one was refused, was\n"
               "not finished in time, or the output could not be written.  With --is-prime:\n"
               "2 if a NUMBER or an option was refused, else 3 if one is only a probable\n"
               "prime, else 1 if one is not prime, else 0.\n");
    return text;
}

std::string VersionNotice()
{
    std::string text = format("%s (%s) %s\n", kProgram, version::PackageName, version::Shown);
    /* TRANSLATORS: the copyright sign; a UTF-8 catalogue may use the real one.  */
    text +=
        format("Copyright %s %s %s\n", tr("(C)"), version::CopyrightYear, version::CopyrightHolder);
    text += tr("License MIT: <https://opensource.org/licenses/MIT>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
    return text;
}

std::string UnknownOptionMessage(std::string_view option)
{
    return usageError(format(tr("unrecognized option '%s'"), shown(option, false).c_str()));
}

std::string UnknownShortOptionMessage(char option)
{
    const char text[2] = { option, '\0' };
    return usageError(format(tr("invalid option -- '%s'"), shown(text, false).c_str()));
}

std::string AmbiguousOptionMessage(std::string_view option)
{
    return usageError(format(tr("option '%s' is ambiguous"), shown(option, false).c_str()));
}

std::string OptionTakesNoArgumentMessage(std::string_view option)
{
    return usageError(
        format(tr("option '%s' doesn't allow an argument"), shown(option, false).c_str()));
}

std::string OptionNeedsArgumentMessage(std::string_view option)
{
    return usageError(format(tr("option '%s' requires an argument"), shown(option, false).c_str()));
}

std::string InvalidFormatMessage(std::string_view form, bool ambiguous)
{
    const std::string name = shown(form, false);
    std::string message = withProgram(format(ambiguous ? tr("ambiguous argument '%s' for '%s'")
                                                       : tr("invalid argument '%s' for '%s'"),
                                             name.c_str(), "--format"));
    message += tr("Valid arguments are:\n");
    for (const FormEntry& f : kForms)
        message += format(tr("  - '%s'\n"), f.name);
    return message + format(tr("Try '%s --help' for more information."), kProgram) + "\n";
}

std::string ExtraOperandMessage(std::string_view operand)
{
    return usageError(format(tr("extra operand '%s'"), shown(operand, false).c_str()));
}

std::string ConflictingOptionsMessage(std::string_view first, std::string_view second)
{
    const std::string a = std::string("--") + std::string(first);
    const std::string b = std::string("--") + std::string(second);
    return usageError(
        format(tr("options '%s' and '%s' cannot be given together"), a.c_str(), b.c_str()));
}

std::string InvalidTimeoutMessage(std::string_view seconds)
{
    return usageError(format(tr("invalid time limit '%s' for '%s': give a number of seconds "
                                "greater than 0, such as 1 or 2.5"),
                             shown(seconds, false).c_str(), "--timeout"));
}

std::string InvalidParallelMessage(std::string_view threads, unsigned most)
{
    return usageError(format(tr("invalid number of threads '%s' for '%s': give a whole number "
                                "from 1 to %u"),
                             shown(threads, false).c_str(), "--parallel", most));
}

std::string ZeroHasNoDivisorsMessage(std::string_view option)
{
    const std::string name = std::string("--") + std::string(option);
    return withProgram(format(tr("%s: 0 is refused: every whole number divides it"), name.c_str()));
}

std::string TooManyDivisorsMessage(std::string_view digits, const Natural& count)
{
    return withProgram(format(tr("%s has %s divisors, more than the %s that %s lists"),
                              shown(digits, false).c_str(), count.ToDecimal().c_str(),
                              std::to_string(FactorLines::kMaxListedDivisors).c_str(),
                              "--divisors"));
}

std::string UnfinishedMessage(std::string_view digits, bool valueWanted)
{
    const std::string name = shown(digits, false);
    if (valueWanted)
        return withProgram(format(
            tr("%s: the time was up before it was factorised: no value is written"), name.c_str()));
    return withProgram(
        format(tr("%s: the time was up before it was factorised: the parts in parentheses are not"),
               name.c_str()));
}

std::string NotProvenMessage(std::string_view digits)
{
    return withProgram(
        format(tr("%s is a probable prime, not proven"), shown(digits, false).c_str()));
}

std::string NoWindowMessage()
{
    return withProgram(tr("this build has no window.")) +
        format(tr("To factorise numbers on the command line: %s --help"), kProgram) + "\n";
}

std::string WindowNotStartedMessage(std::string_view program, int error)
{
    const std::string path(program);
    return withProgram(
        format(tr("cannot start the window, %s: %s"), path.c_str(), std::strerror(error)));
}

std::string ProgressMessage(FactorMethod method, std::uint64_t work, std::uint64_t goal,
                            std::size_t digits)
{
    switch (method) {
    case FactorMethod::Rho:
        return format(tr("factorising a number of %zu digits: Pollard's rho"), digits);
    case FactorMethod::EllipticCurves:
        return format(tr("factorising a number of %zu digits: elliptic curves, %llu so far"),
                      digits, static_cast<unsigned long long>(work));
    case FactorMethod::PrimalityProof:
        return format(tr("factorising a number of %zu digits: proving a factor prime"), digits);
    case FactorMethod::PMinus1:
        return format(tr("factorising a number of %zu digits: Pollard's p - 1"), digits);
    case FactorMethod::QuadraticSieve:
        if (goal == 0)
            return format(tr("factorising a number of %zu digits: quadratic sieve"), digits);
        return format(
            tr("factorising a number of %zu digits: quadratic sieve, %llu of %llu relations"),
            digits, static_cast<unsigned long long>(work), static_cast<unsigned long long>(goal));
    }
    return {};
}

}  // namespace kelvaro
