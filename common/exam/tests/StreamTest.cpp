#include "MemoryStream.h"
#include "TextList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvia {
namespace {

// Uses a stream only through the interface's function pointers, as a library would.
std::string ReadThroughInterface(OrviaStream *s) {
    s->seek(s, 0);
    std::string text(static_cast<std::size_t>(s->size(s)), '\0');
    EXPECT_EQ(s->read(s, text.data(), s->size(s)), s->size(s));
    return text;
}

TEST(MemoryStream, ReadsWritesAndSeeksThroughTheInterface) {
    MemoryStream memory;
    OrviaStream *s = memory.stream();
    EXPECT_EQ(s->size(s), 0);
    EXPECT_EQ(s->write(s, "hello", 5), 5);
    EXPECT_EQ(s->position(s), 5);
    EXPECT_EQ(s->seek(s, 1), 1);
    EXPECT_EQ(s->write(s, "EY", 2), 2);  // overwrites inside the content
    EXPECT_EQ(ReadThroughInterface(s), "hEYlo");

    char buffer[8] = {};
    s->seek(s, 3);
    EXPECT_EQ(s->read(s, buffer, 8), 2);  // only what is left
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_EQ(s->read(s, buffer, 8), 0);  // at the end

    s->seek(s, 7);  // past the end: the gap becomes zeros
    s->write(s, "!", 1);
    EXPECT_EQ(s->size(s), 8);
    EXPECT_EQ(memory.Bytes()[5], 0);
    EXPECT_EQ(memory.Bytes()[7], '!');
}

TEST(MemoryStream, CopiesAndMovesKeepTheirInterfaceBoundToThemselves) {
    MemoryStream first;
    first.Write("abc", 3);
    MemoryStream copy = first;
    copy.Write("d", 1);
    MemoryStream moved = std::move(copy);
    EXPECT_EQ(ReadThroughInterface(first.stream()), "abc");
    EXPECT_EQ(ReadThroughInterface(moved.stream()), "abcd");

    TDadosPac headers(3);  // a vector may reallocate: each element must still answer for itself
    headers[1].Write("x", 1);
    headers.emplace_back();
    EXPECT_EQ(ReadThroughInterface(headers[1].stream()), "x");
    EXPECT_EQ(StreamSize(headers[0].stream()), 0);
}

TEST(TextList, SplitsAndJoinsWithCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"Rua A, 123\r\n", {"Rua A, 123"}},
    };
    for (const Case &c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    EXPECT_EQ(JoinLines({"Axial", "1", "1", "1.0"}), "Axial\r\n1\r\n1\r\n1.0\r\n");
    EXPECT_EQ(JoinLines({}), "");
}

TEST(TextList, TravelsThroughAStreamFromPositionZero) {
    MemoryStream memory;
    WriteLines(memory.stream(), {"Mapa Axial", "1", "1", "2.0"});
    EXPECT_EQ(memory.Position(), memory.Size());  // the reader must not depend on the position
    EXPECT_EQ(ReadLines(memory.stream()), (std::vector<std::string>{"Mapa Axial", "1", "1", "2.0"}));
    EXPECT_TRUE(ReadLines(nullptr).empty());
}

}  // namespace
}  // namespace orvia
