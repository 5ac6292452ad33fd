#include "cli/parallel_lines.h"

#include "cli/input.h"

#include <cerrno>
#include <string_view>

#if !defined(KELVARO_NO_THREADS)
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#endif

#if defined(__linux__)
#include <sched.h>
#endif

namespace kelvaro {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

unsigned AvailableProcessors()
{
#if defined(KELVARO_NO_THREADS)
    return 1;
#else
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
#endif
}

bool ParseParallel(std::string_view text, unsigned& threads)
{
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMaxParallel)
        return false;
    threads = static_cast<unsigned>(value);
    return true;
}

std::size_t TokenOffset(std::string_view data, std::size_t index)
{
    std::size_t at = 0;
    for (;;) {
        while (at < data.size() && isSpace(data[at]))
            ++at;
        if (at == data.size() || index == 0)
            return at;
        while (at < data.size() && !isSpace(data[at]))
            ++at;
        --index;
    }
}

#if !defined(KELVARO_NO_THREADS)

namespace {

// A chunk is cut once this much input is held, or sooner when a read comes
// back short (the input waits, as a terminal or a slow pipe does).  A few
// thousand lines: the hand-over costs far less than their work.
constexpr std::size_t kChunkBytes = std::size_t(32) << 10;
// Numbers past a word cost a thousand times more each: their chunks are
// smaller, so a few thousand of them still go to every worker.
constexpr std::size_t kWideChunkBytes = std::size_t(1) << 10;
// A token longer than this is read by the reader itself, as the one-thread
// reader does, so memory stays bounded whatever the input.
constexpr std::size_t kLongToken = std::size_t(256) << 10;
// Chunks read but not yet written, per worker: enough that a worker the
// system holds back a while does not stop the others behind its chunk.
constexpr std::size_t kChunksPerWorker = 8;

struct Chunk {
    std::string data;   // whole tokens, each ended by white space unless last
    bool last = false;  // the input ends with it
    // A long token, judged by the reader.
    bool token = false;
    TokenVerdict verdict = TokenVerdict::Number;
    Natural number;
    std::string shown;
    bool cut = false;
    // Made by a worker.
    ChunkLines lines;
    LineFlags flags;
    // Where the writing thread takes over: a number the workers leave to it.
    std::size_t tailFrom = std::string::npos;
    bool done = false;
};

struct Shared {
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable chunkDone;
    std::condition_variable roomFree;
    std::deque<std::shared_ptr<Chunk>> pending;  // not yet taken by a worker
    std::deque<std::shared_ptr<Chunk>> order;    // not yet written, in input order
    std::size_t maxInFlight = 0;
    // Buffers of chunks written, for the next ones: no new pages each time.
    std::vector<std::string> spare;
    bool inputEnded = false;
    bool stop = false;
    int readError = 0;
};

// Keeps what NumberStream made of one long token.
class TokenCatcher final : public TokenSink {
public:
    explicit TokenCatcher(Chunk& chunk)
        : m_chunk(chunk)
    {
    }
    void Number(const Natural& n, std::string_view) override
    {
        m_chunk.verdict = TokenVerdict::Number;
        m_chunk.number = n;
    }
    void Refused(TokenVerdict verdict, std::string_view shown, bool cut) override
    {
        m_chunk.verdict = verdict;
        m_chunk.shown = shown;
        m_chunk.cut = cut;
    }

private:
    Chunk& m_chunk;
};

// The numbers a worker leaves to the writing thread, with all of its chunk
// after them.
bool leftToWriter(const Natural& n, bool wordsOnly)
{
    return n.LimbCount() > (wordsOnly ? 1u : 2u);
}

// Hands a worker's tokens on until the first one left to the writing thread.
class WorkerSink final : public TokenSink {
public:
    WorkerSink(LineWriter<ChunkLines>& writer, bool wordsOnly)
        : m_writer(writer)
        , m_wordsOnly(wordsOnly)
    {
    }
    void Number(const Natural& n, std::string_view digits) override
    {
        if (m_stopped)
            return;
        if (leftToWriter(n, m_wordsOnly)) {
            m_stopped = true;
            return;
        }
        ++m_tokens;
        m_writer.Number(n, digits);
    }
    void Refused(TokenVerdict verdict, std::string_view shown, bool cut) override
    {
        if (m_stopped)
            return;
        ++m_tokens;
        m_writer.Refused(verdict, shown, cut);
    }
    bool Stopped() const { return m_stopped; }
    std::size_t Tokens() const { return m_tokens; }

private:
    LineWriter<ChunkLines>& m_writer;
    bool m_wordsOnly;
    bool m_stopped = false;
    std::size_t m_tokens = 0;
};

// The size of the next chunks, from the first token of held: past 20
// digits, a number no longer fits a word.
std::size_t chunkTarget(std::string_view held)
{
    std::size_t at = 0;
    while (at < held.size() && isSpace(held[at]))
        ++at;
    std::size_t length = 0;
    while (at + length < held.size() && !isSpace(held[at + length]))
        ++length;
    return length > 20 ? kWideChunkBytes : kChunkBytes;
}

// A buffer from the spares, emptied, or a new one.
std::string spareBuffer(Shared& shared)
{
    std::string buffer;
    std::lock_guard lock(shared.mutex);
    if (!shared.spare.empty()) {
        buffer = std::move(shared.spare.back());
        shared.spare.pop_back();
    }
    buffer.clear();
    return buffer;
}

void readChunks(const std::shared_ptr<Shared>& shared, int fd)
{
    std::string held;  // input not yet in a chunk
    std::string block(Output::kWriteSize, '\0');
    int error = 0;
    bool ended = false;

    const auto submit = [&](std::shared_ptr<Chunk> chunk) {
        std::unique_lock lock(shared->mutex);
        shared->roomFree.wait(
            lock, [&] { return shared->stop || shared->order.size() < shared->maxInFlight; });
        if (shared->stop)
            return false;
        shared->order.push_back(chunk);
        shared->pending.push_back(std::move(chunk));
        shared->workReady.notify_one();
        return true;
    };
    const auto stopped = [&] {
        std::lock_guard lock(shared->mutex);
        return shared->stop;
    };
    // Reads one block: its size, 0 at the end, -1 after an error.
    const auto readBlock = [&]() -> long {
        const long got = ReadInput(fd, block.data(), block.size());
        if (got < 0)
            error = errno;
        return got;
    };

    while (!ended && !stopped()) {
        const long got = readBlock();
        if (got <= 0)
            break;
        held.append(block.data(), static_cast<std::size_t>(got));
        if (held.size() < kChunkBytes && static_cast<std::size_t>(got) == block.size())
            continue;  // more is waiting
        std::size_t end = held.size();
        while (end > 0 && !isSpace(held[end - 1]))
            --end;
        if (end > 0) {
            // Every whole token held, in chunks of about the target each.
            const std::size_t target = chunkTarget(held);
            for (std::size_t begin = 0; begin < end;) {
                std::size_t cut = end;
                if (end - begin > target) {
                    cut = begin + target;
                    while (cut < end && !isSpace(held[cut - 1]))
                        ++cut;
                }
                auto chunk = std::make_shared<Chunk>();
                chunk->data = spareBuffer(*shared);
                chunk->data.append(held, begin, cut - begin);
                begin = cut;
                if (!submit(std::move(chunk)))
                    return;
            }
            held.erase(0, end);
            continue;
        }
        if (held.size() <= kLongToken)
            continue;
        // One token longer than a chunk: read to its end here.
        auto chunk = std::make_shared<Chunk>();
        chunk->token = true;
        TokenCatcher catcher(*chunk);
        NumberStream stream(catcher);
        stream.Feed(held.data(), held.size());
        held.clear();
        for (;;) {
            const long more = readBlock();
            if (more <= 0) {
                stream.Finish();
                ended = true;
                break;
            }
            const std::string_view text(block.data(), static_cast<std::size_t>(more));
            std::size_t space = 0;
            while (space < text.size() && !isSpace(text[space]))
                ++space;
            if (space < text.size()) {
                stream.Feed(text.data(), space + 1);
                held.assign(text.substr(space + 1));
                break;
            }
            stream.Feed(text.data(), text.size());
        }
        if (!submit(std::move(chunk)))
            return;
        if (!held.empty() && !ended) {
            // What came after the token goes out as a chunk of its own.
            std::size_t after = held.size();
            while (after > 0 && !isSpace(held[after - 1]))
                --after;
            if (after > 0) {
                auto rest = std::make_shared<Chunk>();
                rest->data.assign(held, 0, after);
                held.erase(0, after);
                if (!submit(std::move(rest)))
                    return;
            }
        }
    }
    if (!held.empty()) {
        auto chunk = std::make_shared<Chunk>();
        chunk->data = std::move(held);
        chunk->last = true;
        if (!submit(std::move(chunk)))
            return;
    }
    std::lock_guard lock(shared->mutex);
    shared->inputEnded = true;
    shared->readError = error;
    shared->workReady.notify_all();
    shared->chunkDone.notify_all();
}

void factorChunk(Chunk& chunk, LineWriter<ChunkLines>& writer, ChunkLines& lines, bool wordsOnly)
{
    lines.messages.clear();
    writer.Flags() = {};
    if (chunk.token) {
        if (chunk.verdict != TokenVerdict::Number)
            writer.Refused(chunk.verdict, chunk.shown, chunk.cut);
        else if (leftToWriter(chunk.number, wordsOnly))
            chunk.tailFrom = 0;
        else
            writer.Number(chunk.number, {});
    } else {
        WorkerSink sink(writer, wordsOnly);
        NumberStream stream(sink);
        stream.Feed(chunk.data.data(), chunk.data.size());
        if (chunk.last)
            stream.Finish();
        if (sink.Stopped())
            chunk.tailFrom = TokenOffset(chunk.data, sink.Tokens());
    }
    chunk.lines = std::move(lines);
    chunk.flags = writer.Flags();
    lines = ChunkLines();
}

void work(Shared& shared, const LineChoice& choice, bool wordsOnly)
{
    ChunkLines lines;
    LineWriter<ChunkLines> writer(lines, -1, choice);
    for (;;) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(shared.mutex);
            shared.workReady.wait(
                lock, [&] { return shared.stop || !shared.pending.empty() || shared.inputEnded; });
            if (shared.stop || shared.pending.empty())
                return;
            chunk = std::move(shared.pending.front());
            shared.pending.pop_front();
            if (!shared.spare.empty()) {
                lines.text = std::move(shared.spare.back());
                shared.spare.pop_back();
            }
        }
        lines.text.clear();
        factorChunk(*chunk, writer, lines, wordsOnly);
        std::lock_guard lock(shared.mutex);
        chunk->done = true;
        shared.chunkDone.notify_all();
    }
}

}  // namespace

int FactorStreamInParallel(int fd, Output& out, DirectLines& direct,
                           LineWriter<DirectLines>& writer, const LineChoice& choice)
{
    if (!out.Flush())
        return 0;
    // The reader may be left waiting in read() after a write error: what it
    // shares is kept alive by whichever of the two ends last.
    auto shared = std::make_shared<Shared>();
    shared->maxInFlight = kChunksPerWorker * choice.threads;
    const bool wordsOnly = writer.ShowsProgress();
    std::vector<std::thread> workers;
    workers.reserve(choice.threads);
    for (unsigned i = 0; i < choice.threads; ++i)
        workers.emplace_back(work, std::ref(*shared), std::cref(choice), wordsOnly);
    std::thread reader(readChunks, shared, fd);

    bool failed = false;
    for (;;) {
        std::shared_ptr<Chunk> chunk;
        {
            std::unique_lock lock(shared->mutex);
            shared->chunkDone.wait(lock, [&] {
                return (!shared->order.empty() && shared->order.front()->done) ||
                    (shared->inputEnded && shared->order.empty());
            });
            if (shared->order.empty())
                break;
            chunk = std::move(shared->order.front());
            shared->order.pop_front();
            shared->roomFree.notify_one();
        }
        const std::string_view text = chunk->lines.text;
        std::size_t from = 0;
        for (const auto& [at, message] : chunk->lines.messages) {
            out.Write(text.substr(from, at - from));
            from = at;
            direct.Message(message);
        }
        // Most chunks go out as they are, not through the buffer.
        if (text.size() - from >= Output::kWriteSize)
            out.Write(text.substr(from));
        else
            out.Buffer().append(text.substr(from));
        writer.Flags().Merge(chunk->flags);
        if (chunk->tailFrom != std::string::npos) {
            if (chunk->token) {
                writer.Number(chunk->number, {});
            } else {
                NumberStream stream(writer);
                stream.Feed(chunk->data.data() + chunk->tailFrom,
                            chunk->data.size() - chunk->tailFrom);
                if (chunk->last)
                    stream.Finish();
            }
        }
        bool nextDone = false;
        {
            std::lock_guard lock(shared->mutex);
            nextDone = !shared->order.empty() && shared->order.front()->done;
            if (shared->spare.size() < 2 * shared->maxInFlight) {
                shared->spare.push_back(std::move(chunk->lines.text));
                shared->spare.push_back(std::move(chunk->data));
            }
        }
        // Written at once unless the next chunk is ready to join it.
        if (nextDone)
            out.Commit();
        else
            out.Flush();
        if (out.Failed()) {
            failed = true;
            break;
        }
    }

    {
        std::lock_guard lock(shared->mutex);
        shared->stop = true;
    }
    shared->workReady.notify_all();
    shared->roomFree.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    if (failed) {
        reader.detach();
        return 0;
    }
    reader.join();
    return shared->readError;
}

#endif  // !KELVARO_NO_THREADS

}  // namespace kelvaro
