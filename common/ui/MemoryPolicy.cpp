#include "MemoryPolicy.h"

// <cstdlib> brings in the C library's feature macros: __GLIBC__ is defined only once one of
// its headers has been read, so it must come before the test below.
#include <cstdlib>

#include <QByteArray>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvia::ui {

void KeepLargeAllocations() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void KeepWindowImagesOnTheHeap() {
    // Read by the X platform plug-in when it connects: any value turns shared memory off.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace orvia::ui
