// --parallel: its values, and the bytes and statuses of several threads
// against those of one, on streams that cut chunks in every way the reader
// does, from a file and from a pipe that waits mid-token; a line answered
// while its input is still open.

#include "cli/parallel_lines.h"
#include "tests/cli/run_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kelvaro::test::contents;
using kelvaro::test::Outcome;
using kelvaro::test::run;

TEST(Parallel, ValuesTakenAndRefused)
{
    const std::string tryHelp = "Try 'kelvaro --help' for more information.\n";
    for (const char* good : { "-j1", "-j2", "--parallel=4", "--par=3", "-j1024", "-j0002" }) {
        const Outcome r = run({ good }, "12\n13");
        EXPECT_EQ(r.out, "12: 2^2*3\n13: 13\n") << good;
        EXPECT_EQ(r.err, "") << good;
        EXPECT_EQ(r.status, 0) << good;
    }
    const Outcome split = run({ "-j", "3", "360" });
    EXPECT_EQ(split.out, "360: 2^3*3^2*5\n");
    for (const char* bad :
         { "0", "-1", "abc", "1025", "99999999999999999999", "", "2x", " 2", "+2", "1.5" }) {
        const std::string message = std::string("kelvaro: invalid number of threads '") + bad +
            "' for '--parallel': give a whole number from 1 to 1024\n" + tryHelp;
        const Outcome r = run({ std::string("--parallel=") + bad, "5" });
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err, message) << bad;
        EXPECT_EQ(r.status, 1) << bad;
        // With --is-prime trouble is 2.
        EXPECT_EQ(run({ "--is-prime", std::string("--parallel=") + bad, "5" }).status, 2) << bad;
    }
    EXPECT_EQ(run({ "-j" }).err, "kelvaro: option '-j' requires an argument\n" + tryHelp);
    EXPECT_GE(kelvaro::AvailableProcessors(), 1u);
}

TEST(Parallel, TokenOffsets)
{
    EXPECT_EQ(kelvaro::TokenOffset("", 0), 0u);
    EXPECT_EQ(kelvaro::TokenOffset("  12 x\n\n7 ", 0), 2u);
    EXPECT_EQ(kelvaro::TokenOffset("  12 x\n\n7 ", 1), 5u);
    EXPECT_EQ(kelvaro::TokenOffset("  12 x\n\n7 ", 2), 8u);
    EXPECT_EQ(kelvaro::TokenOffset("  12 x\n\n7 ", 3), 10u);
    EXPECT_EQ(kelvaro::TokenOffset("1\t\v\f\r2", 1), 5u);
}

// Small numbers by the thousand, with now and then a word past 2^64's
// neighbours, two words, three (left to the writing thread), refused words,
// blank lines, tokens longer than the reader's chunks, and a last number
// with no line end; the first number is past a word, which makes the
// reader's first chunks small.
std::string mixedStream()
{
    const char* const specials[] = {
        "18446744073709551557",                      // the largest prime below 2^64
        "18446744073709551617",                      // 2^64 + 1
        "618970019642690137449562111",               // 2^89 - 1, prime
        "1361129467683753853853498429727072845824",  // 2^130: three words
        "1361129467683753853853498429727072845823",  // 2^130 - 1
        "x1 -5 +17 0012",
        "",
        "\t \r",
        "0 1",
    };
    // A first number past a word: the reader cuts smaller chunks.
    std::string text = "18446744073709551629\n";
    std::size_t special = 0;
    for (int n = 2; n < 14000; ++n) {
        text += std::to_string(n) + (n % 7 == 0 ? " " : "\n");
        if (n % 900 == 0)
            text += std::string(specials[special++ % std::size(specials)]) + "\n";
        if (n == 5000)
            text += std::string(300000, 'x') + "\n";
        if (n == 9000)
            text += std::string(300000, '0') + "7 " + std::string(20000, '9') + "\n";
    }
    return text + "97";
}

TEST(Parallel, SameBytesAndStatusAsOneThread)
{
    const std::string input = mixedStream();
    const std::vector<std::vector<std::string>> options = {
        {},
        { "--format=json" },
        { "--count-divisors" },
        { "--is-prime" },
        { "-h", "--certificate" },
    };
    for (const std::vector<std::string>& option : options) {
        std::vector<std::string> args = option;
        args.insert(args.begin(), "--parallel=1");
        const Outcome one = run(args, input);
        ASSERT_NE(one.out, "");
        ASSERT_NE(one.err, "");
        for (const char* threads : { "--parallel=2", "--parallel=3", "--parallel=4" }) {
            args.front() = threads;
            const Outcome many = run(args, input);
            EXPECT_EQ(many.out, one.out) << threads << ' ' << args.back();
            EXPECT_EQ(many.err, one.err) << threads << ' ' << args.back();
            EXPECT_EQ(many.status, one.status) << threads << ' ' << args.back();
        }
        // Standard error in the same file: each message between its lines.
        args.front() = "--parallel=1";
        const Outcome mixedOne = run(args, input, -1, false, true);
        args.front() = "--parallel=3";
        EXPECT_EQ(run(args, input, -1, false, true).out, mixedOne.out) << args.back();
    }
}

// Runs the command line with input written into a pipe a piece at a time,
// each size in turn from sizes, with a pause after each: the reader finds
// the input waiting mid-line and mid-token, so chunks are cut short and a
// partial token carried into the next read.
Outcome runThroughPipe(const std::string& option, const std::string& input,
                       const std::vector<std::size_t>& sizes)
{
    int in[2];
    if (pipe(in) != 0)
        return {};
    std::thread feeder([&] {
        std::size_t at = 0;
        for (std::size_t i = 0; at < input.size(); ++i) {
            const std::size_t size = std::min(sizes[i % sizes.size()], input.size() - at);
            for (std::size_t done = 0; done < size;) {
                const ssize_t wrote = write(in[1], input.data() + at + done, size - done);
                if (wrote <= 0)
                    break;
                done += static_cast<std::size_t>(wrote);
            }
            at += size;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(in[1]);
    });
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::string name = "kelvaro";
    std::string arg = option;
    char* argv[] = { name.data(), arg.data(), nullptr };
    kelvaro::CommandStreams streams { in[0], dup(fileno(out)), fileno(err), false };
    Outcome result;
    result.status = kelvaro::RunCommandLine(2, argv, streams).status;
    feeder.join();
    close(in[0]);
    result.out = contents(out);
    result.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

// -j64 reads in chunks smaller than the longest tokens, which grow them.
TEST(Parallel, SameBytesThroughAPipeThatWaits)
{
    const std::string input = mixedStream();
    const Outcome one = run({ "-j1" }, input);
    const std::vector<std::vector<std::size_t>> feeds = {
        { 1, 2, 13, 4096, 70000, 5, 9000 },
        { 65536 + 3, 11, 300001 },
    };
    for (const std::vector<std::size_t>& sizes : feeds) {
        for (const char* threads : { "-j2", "-j3", "-j64" }) {
            const Outcome many = runThroughPipe(threads, input, sizes);
            EXPECT_EQ(many.out, one.out) << threads << ' ' << sizes.front();
            EXPECT_EQ(many.err, one.err) << threads << ' ' << sizes.front();
            EXPECT_EQ(many.status, one.status) << threads << ' ' << sizes.front();
        }
    }
}

// The first number takes far longer than the thousands after it, which
// the other workers finish first: its line still comes first.
TEST(Parallel, OrderKeptWhenAnEarlyLineIsSlow)
{
    std::string input = "6490371073169707291020486208175261\n";  // two primes near 2^56
    for (int n = 2; n < 60000; ++n)
        input += std::to_string(n) + "\n";
    const Outcome one = run({ "-j1" }, input);
    const Outcome many = run({ "-j3" }, input);
    EXPECT_EQ(many.out.substr(0, many.out.find('\n')),
              "6490371073169707291020486208175261: 72057594037940309*90071992547410729");
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.status, 0);
}

// Reads fd until it has text's length or the time is up.
std::string readWithin(int fd, std::size_t length, std::chrono::seconds limit)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (got.size() < length) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p { fd, POLLIN, 0 };
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(Parallel, ALineIsAnsweredWhileTheInputStaysOpen)
{
    for (const char* threads : { "-j1", "-j2", "-j4" }) {
        int in[2];
        int out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        std::FILE* err = std::tmpfile();
        int status = -1;
        std::thread program([&] {
            std::string name = "kelvaro";
            std::string option = threads;
            char* argv[] = { name.data(), option.data(), nullptr };
            kelvaro::CommandStreams streams { in[0], out[1], fileno(err), false };
            status = kelvaro::RunCommandLine(2, argv, streams).status;
        });
        ASSERT_EQ(write(in[1], "12\n", 3), 3);
        EXPECT_EQ(readWithin(out[0], 10, std::chrono::seconds(20)), "12: 2^2*3\n") << threads;
        ASSERT_EQ(write(in[1], "x 1", 3), 3);
        ASSERT_EQ(write(in[1], "3 ", 2), 2);
        EXPECT_EQ(readWithin(out[0], 7, std::chrono::seconds(20)), "13: 13\n") << threads;
        close(in[1]);
        program.join();
        EXPECT_EQ(readWithin(out[0], 1, std::chrono::seconds(20)), "") << threads;
        EXPECT_EQ(status, 1) << threads;
        EXPECT_EQ(contents(err), "kelvaro: 'x' is not a valid whole number\n") << threads;
        close(in[0]);
        close(out[0]);
        std::fclose(err);
    }
}

}  // namespace
