#pragma once

// The numbers' lines and messages, in input order, for the command line:
// written straight to standard output and standard error (DirectLines), or
// gathered for one chunk of input on a worker thread (ChunkLines) and
// written later by the thread that owns the streams.  One template, so the
// single-threaded program runs the code it always ran.

#include "cli/factor_lines.h"
#include "cli/messages.h"
#include "cli/numberreader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/time_limit.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvaro {

// What the options chose for the lines.
struct LineChoice {
    LineForm form = kForms[0].form;
    const OptionEntry* value = nullptr;  // the option choosing a value, if any
    std::optional<std::chrono::nanoseconds> timeLimit;
    bool certificates = false;
    unsigned threads = 1;  // --parallel

    bool IsPrimeTest() const { return value != nullptr && value->id == OptionId::IsPrime; }
};

// What the lines so far tell the exit status.
struct LineFlags {
    bool allValid = true;
    bool unfinished = false;
    bool notPrime = false;
    bool probablePrime = false;

    void Merge(const LineFlags& other)
    {
        allValid = allValid && other.allValid;
        unfinished = unfinished || other.unfinished;
        notPrime = notPrime || other.notPrime;
        probablePrime = probablePrime || other.probablePrime;
    }
};

// Standard output through Output, messages straight to standard error.
class DirectLines {
public:
    DirectLines(Output& out, int errFd)
        : m_out(out)
        , m_errFd(errFd)
    {
    }
    std::string& Buffer() { return m_out.Buffer(); }
    void Commit() { m_out.Commit(); }
    // The lines so far go out before a message.
    void Flush() { m_out.Flush(); }
    void Message(const std::string& text) { WriteAll(m_errFd, text); }

private:
    Output& m_out;
    int m_errFd;
};

// One chunk's lines, and its messages with where in the lines each goes.
struct ChunkLines {
    std::string text;
    std::vector<std::pair<std::size_t, std::string>> messages;

    std::string& Buffer() { return text; }
    void Commit() { }
    void Flush() { }
    void Message(const std::string& message) { messages.emplace_back(text.size(), message); }
};

template <class Lines> class LineWriter final : public TokenSink {
public:
    // progressFd: the standard error a progress line may show on, or -1.
    LineWriter(Lines& out, int progressFd, const LineChoice& choice)
        : m_out(out)
        , m_lines(choice.form, choice.value ? choice.value->value : LineValue::Factors,
                  choice.value ? choice.value->jsonKey : nullptr)
        , m_value(choice.value)
    {
        if (progressFd >= 0 && isatty(progressFd) == 1)
            m_progress.emplace(progressFd, [this] { m_out.Flush(); });
        if (choice.timeLimit)
            m_timeLimit.emplace(*choice.timeLimit, m_progress ? &*m_progress : nullptr);
        m_lines.SetCertificates(choice.certificates);
    }

    void SetThreads(unsigned threads) { m_lines.SetThreads(threads); }
    bool ShowsProgress() const { return m_progress.has_value(); }

    void Number(const Natural& n, std::string_view digits) override
    {
        LineResult result = LineResult::Written;
        if (!n.FitsWord() && (m_progress || m_timeLimit)) {
            // The line is made apart, so a flush for the progress line
            // writes whole lines only.
            m_line.clear();
            if (m_progress)
                m_progress->Begin(digits.empty() ? n.ToDecimal().size() : digits.size());
            if (m_timeLimit)
                m_timeLimit->Start();
            FactorProgress* const progress =
                m_timeLimit ? static_cast<FactorProgress*>(&*m_timeLimit) : &*m_progress;
            result = m_lines.Append(m_line, n, digits, progress);
            if (m_progress)
                m_progress->End();
            m_out.Buffer() += m_line;
        } else {
            result = m_lines.Append(m_out.Buffer(), n, digits);
        }
        if (!m_lines.Unproven().empty()) {
            // The line goes out first, then what it could not prove.
            m_out.Flush();
            for (const Natural& p : m_lines.Unproven())
                m_out.Message(NotProvenMessage(p.ToDecimal()));
        }
        if (result == LineResult::Written || result == LineResult::Prime) {
            m_out.Commit();
            return;
        }
        if (result == LineResult::NotPrime || result == LineResult::ProbablePrime) {
            (result == LineResult::NotPrime ? m_flags.notPrime : m_flags.probablePrime) = true;
            m_out.Commit();
            return;
        }
        // The lines so far, this one's partial line included, go out before
        // its message.
        m_out.Flush();
        const std::string shownDigits = digits.empty() ? n.ToDecimal() : std::string(digits);
        switch (result) {
        case LineResult::Unfinished:
            m_flags.unfinished = true;
            m_out.Message(UnfinishedMessage(shownDigits, m_value != nullptr));
            break;
        case LineResult::ZeroRefused:
            m_flags.allValid = false;
            m_out.Message(ZeroHasNoDivisorsMessage(m_value->longName));
            break;
        case LineResult::TooManyDivisors:
            m_flags.allValid = false;
            m_out.Message(TooManyDivisorsMessage(shownDigits, m_lines.DivisorCount()));
            break;
        default:
            break;
        }
    }

    void Refused(TokenVerdict verdict, std::string_view shown, bool cut) override
    {
        m_flags.allValid = false;
        m_out.Flush();  // the lines before it go out before its message
        m_out.Message(RefusalMessage(verdict, shown, cut));
    }

    void Operand(std::string_view token)
    {
        Natural n;
        const TokenVerdict verdict = ParseNumberToken(token, n);
        if (verdict == TokenVerdict::Number)
            Number(n, {});
        else
            Refused(verdict, token, false);
    }

    LineFlags& Flags() { return m_flags; }

private:
    Lines& m_out;
    FactorLines m_lines;
    const OptionEntry* m_value;
    std::optional<TerminalProgress> m_progress;  // when standard error is a terminal
    std::optional<TimeLimit> m_timeLimit;
    std::string m_line;
    LineFlags m_flags;
};

}  // namespace kelvaro
