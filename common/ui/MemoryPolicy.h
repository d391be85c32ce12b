// How the program's allocator treats large blocks. Every thumbnail and map needs a few
// megabytes of images and grids for a moment; by default the C library hands such blocks
// back to the system when they are freed, so the next map pays again for fresh zeroed pages
// (a third of a thumbnail's time). The program keeps them instead.
#pragma once

namespace orvia::ui {

// Serve large blocks from the heap and keep up to a few hundred megabytes of freed memory
// for reuse. Called once, at start-up, by programs that draw maps repeatedly.
void KeepLargeAllocations();

}  // namespace orvia::ui
