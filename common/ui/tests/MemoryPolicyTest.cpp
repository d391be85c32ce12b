// The allocator policy of the programs that draw maps: a large block freed is kept by the
// heap and serves the next one without fresh pages from the system.
#include "MemoryPolicy.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>

namespace orvia::ui {
namespace {

// Larger than the largest block the C library would ever serve from the heap by default
// (its mmap threshold grows to 32 MB at most): without the policy every such block is mapped
// afresh and given back on free.
constexpr std::size_t kBlock = 48u << 20;
constexpr std::size_t kPage = 4096;

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Writes one byte per page, as a map's raster does when it fills the block.
void Touch(void *block) {
    auto *bytes = static_cast<volatile char *>(block);
    for (std::size_t i = 0; i < kBlock; i += kPage) bytes[i] = 1;
}

TEST(MemoryPolicy, ALargeBlockComesFromTheHeapAndIsKeptForTheNext) {
    KeepLargeAllocations();

    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void *first = std::malloc(kBlock);
    ASSERT_NE(first, nullptr);
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kBlock) << "the block was mapped apart from the heap";
    Touch(first);
    std::free(first);
    EXPECT_GE(mallinfo2().fordblks, kBlock) << "the freed block went back to the system";

    const long faultsBefore = MinorFaults();
    void *second = std::malloc(kBlock);
    ASSERT_NE(second, nullptr);
    Touch(second);
    const long faults = MinorFaults() - faultsBefore;
    std::free(second);
    EXPECT_LT(faults, static_cast<long>(kBlock / kPage / 8)) << "the second block was faulted in afresh";
}

// Shared memory off for the X connection, unless whoever started the program chose already.
TEST(MemoryPolicy, WindowImagesLeaveAnOperatorsChoiceOfSharedMemory) {
    const QByteArray saved = qgetenv("QT_XCB_NO_MITSHM");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    const struct {
        const char *before;  // nullptr: not set
        QByteArray after;
    } cases[] = {{nullptr, "1"}, {"", ""}, {"yes", "yes"}};
    for (const auto &c : cases) {
        if (c.before) qputenv("QT_XCB_NO_MITSHM", c.before);
        else qunsetenv("QT_XCB_NO_MITSHM");
        KeepWindowImagesOnTheHeap();
        EXPECT_TRUE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) << (c.before ? c.before : "(unset)");
        EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), c.after) << (c.before ? c.before : "(unset)");
    }
    if (wasSet) qputenv("QT_XCB_NO_MITSHM", saved);
    else qunsetenv("QT_XCB_NO_MITSHM");
}

}  // namespace
}  // namespace orvia::ui
