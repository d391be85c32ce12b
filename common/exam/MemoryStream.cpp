/*
 * Keeps a byte vector and a read/write position, and exposes them to library code through the
 * OrviaStream table of C function pointers. Each table entry is a thunk that turns the table's
 * self pointer back into the MemoryStream and calls the matching method, so Bind must run in every
 * constructor before stream() is handed out. The free helpers at the end reach any OrviaStream,
 * ours or a caller's, only through those pointers.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace orvia {

namespace {

// self is the owning MemoryStream, stored there by Bind.
MemoryStream *Self(OrviaStream *s) { return static_cast<MemoryStream *>(s->self); }

int64_t ReadThunk(OrviaStream *s, void *buffer, int64_t count) { return Self(s)->Read(buffer, count); }
int64_t WriteThunk(OrviaStream *s, const void *buffer, int64_t count) { return Self(s)->Write(buffer, count); }
int64_t SeekThunk(OrviaStream *s, int64_t position) { return Self(s)->Seek(position); }
int64_t PositionThunk(OrviaStream *s) { return Self(s)->Position(); }
int64_t SizeThunk(OrviaStream *s) { return Self(s)->Size(); }

}  // namespace

MemoryStream::MemoryStream() { Bind(); }

MemoryStream::MemoryStream(const MemoryStream &other) : bytes_(other.bytes_), position_(other.position_) { Bind(); }

// The assignments leave abi_ alone: it already points at this object, and copying it from other
// would make this table call into other.
MemoryStream &MemoryStream::operator=(const MemoryStream &other) {
    bytes_ = other.bytes_;
    position_ = other.position_;
    return *this;
}

// abi_ is not taken from other but bound afresh to this object; other keeps its own table and is
// left at position 0.
MemoryStream::MemoryStream(MemoryStream &&other) noexcept
    : bytes_(std::move(other.bytes_)), position_(other.position_) {
    other.position_ = 0;
    Bind();
}

MemoryStream &MemoryStream::operator=(MemoryStream &&other) noexcept {
    bytes_ = std::move(other.bytes_);
    position_ = other.position_;
    other.position_ = 0;
    return *this;
}

void MemoryStream::Bind() {
    abi_.self = this;
    abi_.read = ReadThunk;
    abi_.write = WriteThunk;
    abi_.seek = SeekThunk;
    abi_.position = PositionThunk;
    abi_.size = SizeThunk;
}

int64_t MemoryStream::Read(void *buffer, int64_t count) {
    // Reading at or past the end, which a Seek beyond it allows, returns 0 instead of failing.
    if (count <= 0 || position_ >= Size()) return 0;
    const int64_t n = std::min(count, Size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

int64_t MemoryStream::Write(const void *buffer, int64_t count) {
    if (count <= 0) return 0;
    // Example: size 4, position 6, count 2 gives end 8; bytes 4 and 5 become zero and bytes 6 and
    // 7 take the data.
    const int64_t end = position_ + count;
    if (end > Size()) bytes_.resize(static_cast<std::size_t>(end), 0);
    std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ = end;
    return count;
}

int64_t MemoryStream::Seek(int64_t position) {
    position_ = std::max<int64_t>(0, position);
    return position_;
}

void MemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::SetBytes(std::vector<uint8_t> bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
}

std::vector<uint8_t> ReadAllBytes(OrviaStream *stream) {
    std::vector<uint8_t> bytes;
    if (!stream) return bytes;
    // Reads at most the size reported up front; a short or failed read ends the loop, and the
    // final resize drops what was never filled.
    const int64_t size = stream->size(stream);
    if (size <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    stream->seek(stream, 0);
    int64_t done = 0;
    while (done < size) {
        const int64_t n = stream->read(stream, bytes.data() + done, size - done);
        if (n <= 0) break;
        done += n;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

void ReplaceContent(OrviaStream *stream, const std::vector<uint8_t> &bytes) {
    if (!stream) return;
    stream->seek(stream, 0);
    // An empty vector writes nothing, so the stream is only moved to position 0.
    if (!bytes.empty()) stream->write(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
}

int64_t StreamSize(OrviaStream *stream) { return stream ? stream->size(stream) : 0; }

}  // namespace orvia
