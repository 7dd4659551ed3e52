#pragma once

#include "platform/sqlite/chunk_pool_p.h"

// How the rows of one statement are held: private to the access layer.
//
// A result can hold a million questions, so a row is neither a map nor an object of its own. The worker
// packs each row's values one after another into large shared chunks, and keeps where each row starts:
//
//     value  = tag byte, then by the tag:
//              Null: nothing;  Integer, Real: 8 bytes;
//              AsciiText, Blob: 4-byte length, the bytes;
//              Utf16Text: 4-byte length in code units, a pad byte when needed to align, the UTF-16 units.
//
// All decoding happens on the worker: UTF-8 text is checked there and stored either as its ASCII bytes or,
// when it holds anything else, decoded to UTF-16. Reading a value on the UI thread copies it out (widening
// ASCII on the way), with a walk over at most the row's columns. The column names are stored once per result.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform::sqlite::detail {

enum class CellType : quint8
{
    Null,
    Integer,
    Real,
    AsciiText,
    Utf16Text,
    Blob,
};

struct Place
{
    quint32 chunk;
    quint32 offset;
};

class ChunkPointer
{
public:
    ChunkPointer() = default;
    explicit ChunkPointer(std::size_t bytes) : _chunk(allocateChunk(bytes)), _bytes(bytes) {}
    ChunkPointer(ChunkPointer &&other) noexcept
        : _chunk(std::exchange(other._chunk, nullptr)), _bytes(std::exchange(other._bytes, 0))
    {}
    ChunkPointer &operator=(ChunkPointer &&other) noexcept
    {
        std::swap(_chunk, other._chunk);
        std::swap(_bytes, other._bytes);
        return *this;
    }
    ~ChunkPointer() { freeChunk(_chunk, _bytes); }
    void *get() const { return _chunk; }

private:
    void *_chunk = nullptr;
    std::size_t _bytes = 0;
};

// The largest chunk, and the one size that is pooled.
inline constexpr std::size_t largestChunkBytes = std::size_t(2) << 20;
// The largest of the small chunks that a short result grows through before it takes largest chunks: above it,
// fresh heap memory would cost a page fault every 4 KiB, where a pooled or huge-page chunk costs one or none.
inline constexpr std::size_t largestSmallChunkBytes = std::size_t(128) << 10;

// Bytes packed into chunks that never move once written, one row after another; a row never spans two
// chunks. Chunks start small and double up to largestSmallChunkBytes, so a short result stays small; after
// them come chunks of the largest size, so a long one needs few allocations and little fresh memory; a very
// large row gets a chunk of its own. Rows start at even offsets, so a row moved to a fresh chunk while
// it is written keeps the alignment of its UTF-16 text.
class Arena
{
public:
    // Starts a row with room for at least count bytes; returns where to write it.
    char *beginRow(std::size_t count)
    {
        if (_chunks.empty() || _bigChunk || _chunks.back().capacity - _chunks.back().used < count)
            add(count);
        Chunk &chunk = _chunks.back();
        _row = data(chunk) + chunk.used;
        _end = data(chunk) + chunk.capacity;
        return _row;
    }
    // Whether count more bytes fit after p in the row being written.
    bool fits(const char *p, std::size_t count) const { return std::size_t(_end - p) >= count; }
    // Moves the row written so far (up to p) to a fresh chunk with room for count more bytes after it, and
    // returns where the row goes on.
    char *growRow(const char *p, std::size_t count)
    {
        const char *old = _row;
        const std::size_t written = std::size_t(p - old);
        add(written + count);
        Chunk &chunk = _chunks.back();
        _row = data(chunk);
        _end = _row + chunk.capacity;
        std::memcpy(_row, old, written);
        return _row + written;
    }
    // Ends the row at end and gives where it starts.
    Place commitRow(const char *end)
    {
        Chunk &chunk = _chunks.back();
        const Place place{static_cast<quint32>(_chunks.size() - 1), static_cast<quint32>(chunk.used)};
        chunk.used += (std::size_t(end - _row) + 1) & ~std::size_t(1);
        return place;
    }
    const char *at(Place place) const { return data(_chunks[place.chunk]) + place.offset; }
    // How many chunks of the largest size it holds.
    std::size_t largestChunks() const { return _largestChunks; }

private:
    struct Chunk
    {
        ChunkPointer memory;
        std::size_t capacity;
        std::size_t used;
    };
    static char *data(const Chunk &chunk) { return static_cast<char *>(chunk.memory.get()); }
    void add(std::size_t count)
    {
        std::size_t capacity;
        if (count > largestChunkBytes / 4) {
            capacity = count;
            _bigChunk = true; // the next row starts a fresh chunk
        } else {
            const std::size_t doubled = _nextSize * 2 > largestSmallChunkBytes ? largestChunkBytes : _nextSize * 2;
            _nextSize = std::min(std::max(doubled, count), largestChunkBytes);
            capacity = _nextSize;
            _bigChunk = false;
        }
        _chunks.push_back({ChunkPointer(capacity), capacity, 0});
        _largestChunks += capacity == largestChunkBytes ? 1 : 0;
    }

    std::vector<Chunk> _chunks;
    std::size_t _largestChunks = 0;
    std::size_t _nextSize = 1024;
    bool _bigChunk = false;
    char *_row = nullptr;       // the row being written
    const char *_end = nullptr; // the end of its chunk
};

// A list that only grows, in blocks that double from 256 entries up to the largest chunk, then stay there; no
// entry ever moves, and a short list stays small.
template <typename T>
class BlockList
{
public:
    void append(const T &value)
    {
        if (_fill == _capacity) {
            _capacity = _blocks.empty() ? firstBlock : std::min(_capacity * 2, lastBlock);
            _blocks.emplace_back(_capacity * sizeof(T));
            _largestChunks += _capacity * sizeof(T) == largestChunkBytes ? 1 : 0;
            _fill = 0;
        }
        static_cast<T *>(_blocks.back().get())[_fill++] = value;
    }
    const T &at(std::size_t index) const
    {
        std::size_t block;
        std::size_t offset;
        if (index < growingEntries) {
            block = std::size_t(std::bit_width(index / firstBlock + 1)) - 1;
            offset = index - firstBlock * ((std::size_t(1) << block) - 1);
        } else {
            block = growingBlocks + (index - growingEntries) / lastBlock;
            offset = (index - growingEntries) % lastBlock;
        }
        return static_cast<const T *>(_blocks[block].get())[offset];
    }
    // How many chunks of the largest size it holds.
    std::size_t largestChunks() const { return _largestChunks; }

private:
    static constexpr std::size_t firstBlock = 256;
    static constexpr std::size_t lastBlock = largestChunkBytes / sizeof(T);
    static constexpr std::size_t growingBlocks = std::size_t(std::bit_width(lastBlock / firstBlock)) - 1;
    static constexpr std::size_t growingEntries = firstBlock * ((std::size_t(1) << growingBlocks) - 1);
    std::vector<ChunkPointer> _blocks;
    std::size_t _capacity = 0;
    std::size_t _fill = 0;
    std::size_t _largestChunks = 0;
};

// One value as it lies in a row.
struct ValueView
{
    CellType type = CellType::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr; // text or bytes
    quint32 size = 0;           // bytes, or UTF-16 code units for Utf16Text
};

inline const char *alignedForUtf16(const char *p)
{
    return p + (reinterpret_cast<std::uintptr_t>(p) & 1);
}

// Reads the value at p and moves p past it.
inline ValueView readValue(const char *&p)
{
    ValueView value;
    value.type = static_cast<CellType>(*p++);
    switch (value.type) {
    case CellType::Null:
        break;
    case CellType::Integer:
        std::memcpy(&value.integer, p, 8);
        p += 8;
        break;
    case CellType::Real:
        std::memcpy(&value.real, p, 8);
        p += 8;
        break;
    case CellType::AsciiText:
    case CellType::Blob:
        std::memcpy(&value.size, p, 4);
        value.data = p + 4;
        p += 4 + value.size;
        break;
    case CellType::Utf16Text:
        std::memcpy(&value.size, p, 4);
        value.data = alignedForUtf16(p + 4);
        p = value.data + 2 * std::size_t(value.size);
        break;
    }
    return value;
}

struct ResultData
{
    QStringList columns;
    qsizetype columnCount = 0;
    qsizetype rowCount = 0;

    Arena rows;                 // the packed rows
    BlockList<Place> rowPlaces; // where each row starts

    // The value in this row and column; the column must exist.
    ValueView value(qsizetype row, qsizetype column) const
    {
        const char *p = rows.at(rowPlaces.at(std::size_t(row)));
        for (qsizetype c = 0; c < column; ++c)
            readValue(p);
        return readValue(p);
    }

    std::size_t largestChunks() const { return rows.largestChunks() + rowPlaces.largestChunks(); }

    // The position of a column by its name, or -1.
    qsizetype columnIndex(QStringView name) const
    {
        for (qsizetype i = 0; i < columnCount; ++i) {
            if (columns.at(i) == name)
                return i;
        }
        return -1;
    }
};

} // namespace platform::sqlite::detail
