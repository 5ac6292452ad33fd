// Fills a manual page template with what the command line promises, as the
// build runs it: the OPTIONS entries from the table of options and forms
// (cli/options.h), and the sentence on which numbers are factorised, in
// English or in the language of a .po file's translations.
//   kelvaro_manual_page TEMPLATE OUTPUT [CATALOGUE.po]
// The template marks the two places with the roff comment lines
//   .\" [options]
//   .\" [bound]
// each of which must appear exactly once.

#include "cli/messages.h"
#include "cli/options.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Catalogue = std::map<std::string, std::string>;

// The body of a quoted .po string, its escapes undone.
std::string unquote(const std::string& line)
{
    const std::size_t first = line.find('"');
    const std::size_t last = line.rfind('"');
    std::string text;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (line[i] != '\\' || i + 1 >= last) {
            text += line[i];
            continue;
        }
        const char c = line[++i];
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return text;
}

// The translated entries of a .po file, fuzzy ones left out as msgfmt does.
Catalogue readCatalogue(const char* path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    Catalogue catalogue;
    std::string id, str, line;
    std::string* current = nullptr;
    bool fuzzy = false, nextFuzzy = false;
    auto flush = [&] {
        if (!id.empty() && !str.empty() && !fuzzy)
            catalogue[id] = str;
        id.clear();
        str.clear();
        current = nullptr;
    };
    while (std::getline(in, line)) {
        if (line.rfind("#,", 0) == 0) {
            nextFuzzy = line.find("fuzzy") != std::string::npos;
        } else if (line.rfind("msgid ", 0) == 0) {
            flush();
            fuzzy = nextFuzzy;
            nextFuzzy = false;
            id = unquote(line);
            current = &id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            str = unquote(line);
            current = &str;
        } else if (line.rfind('"', 0) == 0 && current != nullptr) {
            *current += unquote(line);
        }
    }
    flush();
    return catalogue;
}

std::string roffName(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

template <class Translate> std::string optionEntries(const Translate& tr)
{
    std::string roff;
    for (const kelvaro::OptionEntry& o : kelvaro::kOptions) {
        const std::string name = roffName(std::string("--") + o.longName);
        roff += ".TP\n";
        if (o.argument != nullptr && o.shortName != '\0')
            roff += ".BI \"" + roffName(std::string("-") + o.shortName) + " \" " + tr(o.argument) +
                " \", " + name + "=\" " + tr(o.argument) + "\n";
        else if (o.argument != nullptr)
            roff += ".BI " + name + "= " + tr(o.argument) + "\n";
        else if (o.shortName != '\0')
            roff += ".BR " + roffName(std::string("-") + o.shortName) + " \", \" " + name + "\n";
        else
            roff += ".B " + name + "\n";
        roff += std::string(tr(o.manual)) + "\n";
        if (o.id != kelvaro::OptionId::Format)
            continue;
        roff += ".RS\n";
        for (const kelvaro::FormEntry& f : kelvaro::kForms)
            roff += ".TP\n.B " + std::string(f.name) + "\n" + tr(f.manual) + "\n";
        roff += ".RE\n";
    }
    return roff;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: " << argv[0] << " TEMPLATE OUTPUT [CATALOGUE.po]\n";
        return 2;
    }
    try {
        const Catalogue catalogue = argc == 4 ? readCatalogue(argv[3]) : Catalogue {};
        const auto tr = [&catalogue](const char* id) {
            const auto found = catalogue.find(id);
            return found != catalogue.end() ? found->second.c_str() : id;
        };
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::ostringstream page;
        int options = 0, bounds = 0;
        for (std::string line; std::getline(in, line);) {
            if (line == ".\\\" [options]") {
                page << optionEntries(tr);
                ++options;
            } else if (line == ".\\\" [bound]") {
                page << kelvaro::BoundSentence(tr) << '\n';
                ++bounds;
            } else {
                page << line << '\n';
            }
        }
        if (options != 1 || bounds != 1)
            throw std::runtime_error(std::string(argv[1]) +
                                     ": needs one [options] and one [bound] line");
        std::ofstream out(argv[2], std::ios::binary);
        out << page.str();
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
