#pragma once

// Every text the command line writes, in one place: English message ids
// translated through gettext (the Italian catalogue is po/it.po), chosen by
// LC_ALL, LC_MESSAGES and LANG as every GNU tool does.  Each message comes
// whole, program name and line end included.

#include "cli/numberreader.h"
#include "factor/factorise.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro {

// Sets the locale from the environment and finds the catalogues in
// localeDir.  Remembers whether the locale's character set is UTF-8.
void InitTexts(const std::string& localeDir);
bool TextsAreUtf8();

// "kelvaro: 'x1' is not a valid whole number" and the like.
std::string RefusalMessage(TokenVerdict verdict, std::string_view token, bool cut);
std::string WriteErrorMessage(int error);
std::string ReadErrorMessage(int error);

std::string HelpText();
// The help's and the manual pages' sentence on which numbers are factorised,
// from kMaxDigits or EngineMaximumText(), through translate.
std::string BoundSentence(const std::function<const char*(const char*)>& translate);
std::string VersionNotice();

// The usage errors of getopt and argmatch, each followed by the line that
// points to --help.
std::string UnknownOptionMessage(std::string_view option);
std::string UnknownShortOptionMessage(char option);
std::string AmbiguousOptionMessage(std::string_view option);
std::string OptionTakesNoArgumentMessage(std::string_view option);
std::string OptionNeedsArgumentMessage(std::string_view option);
std::string InvalidFormatMessage(std::string_view form, bool ambiguous);
std::string ExtraOperandMessage(std::string_view operand);
// Two of the options that choose the line's value, long names without "--".
std::string ConflictingOptionsMessage(std::string_view first, std::string_view second);
std::string InvalidTimeoutMessage(std::string_view seconds);
// --parallel's N: a whole number from 1 to kMaxParallel.
std::string InvalidParallelMessage(std::string_view threads, unsigned most);

// What became of a number whose line was not written in full: option is
// the long name of the value chosen, digits the number's.
std::string ZeroHasNoDivisorsMessage(std::string_view option);
std::string TooManyDivisorsMessage(std::string_view digits, const Natural& count);
std::string UnfinishedMessage(std::string_view digits, bool valueWanted);
// A prime written without a proof (past 1000 digits): "kelvaro: P is a
// probable prime, not proven", P shown as a refused word is.
std::string NotProvenMessage(std::string_view digits);

// The progress line of a long search, without line end.
std::string ProgressMessage(FactorMethod method, std::uint64_t work, std::uint64_t goal,
                            std::size_t digits);

// The window program could not be started.
std::string WindowNotStartedMessage(std::string_view program, int error);
// A build without the window program (the Windows command line).
std::string NoWindowMessage();

}  // namespace kelvaro
