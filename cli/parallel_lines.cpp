#include "cli/parallel_lines.h"

#include "cli/input.h"

#include <cerrno>
#include <string_view>

#if !defined(KELVARO_NO_THREADS)
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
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

// A chunk is cut once it holds about kChunkTime of work, as the last chunk
// factorised measured it, or sooner when the input would wait (a terminal,
// a slow pipe).  Long enough that a chunk's hand-overs (two wake-ups, a
// lock or two, a write) cost next to nothing beside it, short enough that
// a few hard numbers still spread over the workers and that the last
// chunks leave no worker long alone.
constexpr std::chrono::nanoseconds kChunkTime = std::chrono::milliseconds(4);
// At most: tens of thousands of small numbers.
constexpr std::size_t kChunkBytes = std::size_t(256) << 10;
// Many workers take smaller chunks, down to this, so the input held in
// chunks stays within kInputInFlight.
constexpr std::size_t kMinMaxChunkBytes = std::size_t(32) << 10;
constexpr std::size_t kInputInFlight = std::size_t(16) << 20;
// The least: numbers past a word cost a thousand times more each than
// small ones.  The first chunk is this small too, and its first token
// chooses this or kFirstChunkBytes for the next until one is measured.
constexpr std::size_t kWideChunkBytes = std::size_t(1) << 10;
constexpr std::size_t kFirstChunkBytes = std::size_t(32) << 10;
// A token longer than this is read by the reader itself, as the one-thread
// reader does, so memory stays bounded whatever the input.
constexpr std::size_t kLongToken = std::size_t(256) << 10;
// Chunks read but not yet written, per worker: enough that a worker the
// system holds back a while does not stop the others behind its chunk.
constexpr std::size_t kChunksPerWorker = 8;

// Input as read: straight into a chunk's own buffer, never zeroed first.
struct Bytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;

    std::string_view View() const { return { data.get(), size }; }
    // Room for n bytes, those held kept.
    void Reserve(std::size_t n)
    {
        if (n <= capacity)
            return;
        auto more = std::make_unique_for_overwrite<char[]>(n);
        if (size > 0)
            std::memcpy(more.get(), data.get(), size);
        data = std::move(more);
        capacity = n;
    }
};

struct Chunk {
    Bytes data;         // whole tokens, each ended by white space unless last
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
    std::size_t maxChunkBytes = 0;
    std::size_t chunkBytes = 0;  // the size the next chunks aim at
    // Buffers of chunks written, for the next ones: no new pages each time.
    std::vector<Bytes> spareInput;
    std::vector<std::string> spareLines;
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

// Whether the first chunks of held are cut small, from its first token:
// past 20 digits, a number no longer fits a word.
bool wideNumbers(std::string_view held)
{
    std::size_t at = 0;
    while (at < held.size() && isSpace(held[at]))
        ++at;
    std::size_t length = 0;
    while (at + length < held.size() && !isSpace(held[at + length]))
        ++length;
    return length > 20;
}

// Where the last white space of text at or after from ends, or 0.
std::size_t wholeEnd(std::string_view text, std::size_t from)
{
    for (std::size_t end = text.size(); end > from; --end) {
        if (isSpace(text[end - 1]))
            return end;
    }
    return 0;
}

// A buffer from the spares, emptied, with room for the next chunk and at
// least capacity bytes; want is set to the chunk's size.
Bytes spareBytes(Shared& shared, std::size_t capacity, std::size_t& want)
{
    Bytes bytes;
    {
        std::lock_guard lock(shared.mutex);
        if (!shared.spareInput.empty()) {
            bytes = std::move(shared.spareInput.back());
            shared.spareInput.pop_back();
        }
        want = shared.chunkBytes;
    }
    bytes.size = 0;
    bytes.Reserve(std::max(capacity, want));
    return bytes;
}

void readChunks(const std::shared_ptr<Shared>& shared, int fd)
{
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
    // Reads more onto the end of buffer, up to size bytes held: how much, 0
    // at the end, -1 after an error.
    const auto readInto = [&](Bytes& buffer, std::size_t size) -> long {
        const long got = ReadInput(fd, buffer.data.get() + buffer.size, size - buffer.size);
        if (got < 0)
            error = errno;
        return got;
    };
    // Hands the whole tokens of input on as one chunk, in its own buffer.
    const auto submitTokens = [&](Bytes input, bool last) {
        if (input.size == 0)
            return true;
        auto chunk = std::make_shared<Chunk>();
        chunk->data = std::move(input);
        chunk->last = last;
        return submit(std::move(chunk));
    };

    std::size_t want = 0;  // the bytes this chunk aims at
    Bytes buffer = spareBytes(*shared, 0, want);
    // The first chunk is small, and says how large the next ones start.
    bool first = true;
    want = kWideChunkBytes;
    while (!ended && !stopped()) {
        // Reads until the chunk has its size or the input ends, or would
        // wait while whole tokens are held: those go on at once.
        std::size_t end = wholeEnd(buffer.View(), 0);
        while (buffer.size < want) {
            if (end > 0 && !InputReady(fd))
                break;
            const long got = readInto(buffer, want);
            if (got <= 0) {
                ended = true;
                break;
            }
            const std::size_t from = buffer.size;
            buffer.size += static_cast<std::size_t>(got);
            if (const std::size_t more = wholeEnd(buffer.View(), from); more > 0)
                end = more;
        }
        if (ended)
            end = buffer.size;
        if (end > 0 || ended) {
            // The partial token after the whole ones starts the next buffer.
            if (first) {
                first = false;
                std::lock_guard lock(shared->mutex);
                shared->chunkBytes =
                    wideNumbers(buffer.View()) ? kWideChunkBytes : kFirstChunkBytes;
            }
            Bytes next = spareBytes(*shared, buffer.size - end, want);
            next.size = buffer.size - end;
            std::memcpy(next.data.get(), buffer.data.get() + end, next.size);
            buffer.size = end;
            if (!submitTokens(std::move(buffer), ended))
                return;
            buffer = std::move(next);
            continue;
        }
        if (buffer.size < kLongToken) {
            want = 2 * buffer.size;
            buffer.Reserve(want);
            continue;
        }
        // One token longer than a chunk: read to its end here, what
        // follows it kept at the start of the buffer.
        auto chunk = std::make_shared<Chunk>();
        chunk->token = true;
        TokenCatcher catcher(*chunk);
        NumberStream stream(catcher);
        stream.Feed(buffer.data.get(), buffer.size);
        buffer.size = 0;
        for (;;) {
            const long more = readInto(buffer, buffer.capacity);
            if (more <= 0) {
                stream.Finish();
                ended = true;
                break;
            }
            const std::string_view text(buffer.data.get(), static_cast<std::size_t>(more));
            std::size_t space = 0;
            while (space < text.size() && !isSpace(text[space]))
                ++space;
            if (space < text.size()) {
                stream.Feed(text.data(), space + 1);
                buffer.size = text.size() - space - 1;
                std::memmove(buffer.data.get(), text.data() + space + 1, buffer.size);
                break;
            }
            stream.Feed(text.data(), text.size());
        }
        if (!submit(std::move(chunk)))
            return;
    }
    std::lock_guard lock(shared->mutex);
    shared->inputEnded = true;
    shared->readError = error;
    shared->workReady.notify_all();
    shared->chunkDone.notify_all();
}

// The bytes of kChunkTime's work at the pace of bytes in took.
std::size_t chunkSize(std::size_t bytes, std::chrono::nanoseconds took, std::size_t most)
{
    if (took.count() <= 0)
        return most;
    const auto size = static_cast<std::uint64_t>(bytes) *
        static_cast<std::uint64_t>(kChunkTime.count()) / static_cast<std::uint64_t>(took.count());
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(size, kWideChunkBytes, static_cast<std::uint64_t>(most)));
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
        stream.Feed(chunk.data.data.get(), chunk.data.size);
        if (chunk.last)
            stream.Finish();
        if (sink.Stopped())
            chunk.tailFrom = TokenOffset(chunk.data.View(), sink.Tokens());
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
            if (!shared.spareLines.empty()) {
                lines.text = std::move(shared.spareLines.back());
                shared.spareLines.pop_back();
            }
        }
        lines.text.clear();
        const auto start = std::chrono::steady_clock::now();
        factorChunk(*chunk, writer, lines, wordsOnly);
        const auto took = std::chrono::steady_clock::now() - start;
        std::lock_guard lock(shared.mutex);
        if (!chunk->token) {
            const std::size_t bytes =
                chunk->tailFrom == std::string::npos ? chunk->data.size : chunk->tailFrom;
            if (bytes > 0)
                shared.chunkBytes = chunkSize(bytes, took, shared.maxChunkBytes);
        }
        chunk->done = true;
        // The writing thread waits for the first chunk only.
        if (shared.order.front() == chunk)
            shared.chunkDone.notify_one();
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
    shared->maxChunkBytes =
        std::clamp(kInputInFlight / shared->maxInFlight, kMinMaxChunkBytes, kChunkBytes);
    shared->chunkBytes = kFirstChunkBytes;
    EnlargePipe(fd, 4 * shared->maxChunkBytes);
    const bool wordsOnly = writer.ShowsProgress();
    std::vector<std::thread> workers;
    workers.reserve(choice.threads);
    for (unsigned i = 0; i < choice.threads; ++i)
        workers.emplace_back(work, std::ref(*shared), std::cref(choice), wordsOnly);
    std::thread reader(readChunks, shared, fd);

    bool failed = false;
    std::vector<std::shared_ptr<Chunk>> ready;
    for (;;) {
        {
            std::unique_lock lock(shared->mutex);
            for (std::shared_ptr<Chunk>& chunk : ready) {
                if (shared->spareInput.size() < shared->maxInFlight)
                    shared->spareInput.push_back(std::move(chunk->data));
                if (shared->spareLines.size() < shared->maxInFlight)
                    shared->spareLines.push_back(std::move(chunk->lines.text));
            }
            ready.clear();
            shared->chunkDone.wait(lock, [&] {
                return (!shared->order.empty() && shared->order.front()->done) ||
                    (shared->inputEnded && shared->order.empty());
            });
            // Every chunk done in order so far, with one lock.
            while (!shared->order.empty() && shared->order.front()->done) {
                ready.push_back(std::move(shared->order.front()));
                shared->order.pop_front();
            }
            if (ready.empty())
                break;
            shared->roomFree.notify_one();
        }
        for (const std::shared_ptr<Chunk>& chunk : ready) {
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
                    stream.Feed(chunk->data.data.get() + chunk->tailFrom,
                                chunk->data.size - chunk->tailFrom);
                    if (chunk->last)
                        stream.Finish();
                }
            }
            out.Commit();
            if (out.Failed())
                break;
        }
        if (out.Failed()) {
            failed = true;
            break;
        }
        bool nextDone = false;
        {
            std::lock_guard lock(shared->mutex);
            nextDone = !shared->order.empty() && shared->order.front()->done;
        }
        // Written at once unless the next chunk is ready to join it.
        if (!nextDone)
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
