// A growable byte buffer that can be handed across the library interface as an OrviaStream.
#pragma once

#include "orvia_abi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvia {

class MemoryStream {
public:
    MemoryStream();
    MemoryStream(const MemoryStream &other);
    MemoryStream &operator=(const MemoryStream &other);
    MemoryStream(MemoryStream &&other) noexcept;
    MemoryStream &operator=(MemoryStream &&other) noexcept;

    // The interface view of this stream; valid as long as this object lives.
    OrviaStream *stream() { return &abi_; }

    int64_t Read(void *buffer, int64_t count);
    int64_t Write(const void *buffer, int64_t count);
    // Moves to an absolute position; positions beyond the end are allowed and a later write
    // fills the gap with zeros. Negative positions are clamped to 0.
    int64_t Seek(int64_t position);
    int64_t Position() const { return position_; }
    int64_t Size() const { return static_cast<int64_t>(bytes_.size()); }
    void Clear();

    const std::vector<uint8_t> &Bytes() const { return bytes_; }
    void SetBytes(std::vector<uint8_t> bytes);  // replaces the content, position 0

private:
    void Bind();

    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
    OrviaStream abi_{};
};

// Helpers for any stream met at the interface (the caller's or our own).
std::vector<uint8_t> ReadAllBytes(OrviaStream *stream);               // from position 0
// Writes `bytes` from position 0; streams handed to a callee to fill are new and empty.
void ReplaceContent(OrviaStream *stream, const std::vector<uint8_t> &bytes);
int64_t StreamSize(OrviaStream *stream);

// One PatientHeader stream per exam, handed to a comparison plug-in.
using TDadosPac = std::vector<MemoryStream>;

}  // namespace orvia
