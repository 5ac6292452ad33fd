// Reads whole numbers, one per line, and prints "<n>: <line>" where line is
// what MEMORIZZA would copy: the factor list's entries joined by "*".
#include "factor/factorlist.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

int main()
{
    std::string input;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        input.append(chunk, got);

    std::string output;
    output.reserve(input.size() * 4);
    std::size_t pos = 0;
    int status = 0;
    while (pos < input.size()) {
        std::size_t end = input.find('\n', pos);
        if (end == std::string::npos)
            end = input.size();
        std::string_view line(input.data() + pos, end - pos);
        pos = end + 1;
        while (!line.empty() && isSpace(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && isSpace(line.back()))
            line.remove_suffix(1);
        if (line.empty())
            continue;

        std::uint64_t n = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
        if (ec != std::errc() || ptr != line.data() + line.size()) {
            std::fprintf(stderr, "factor_batch: not a whole number: %.*s\n",
                         static_cast<int>(line.size()), line.data());
            status = 1;
            continue;
        }
        output.append(line);
        output += ": ";
        output += kelvaro::FactorEntries(n).Joined();
        output += '\n';
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return status;
}
