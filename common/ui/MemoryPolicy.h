// How the program's allocator treats large blocks. Every thumbnail and map needs a few
// megabytes of images and grids for a moment; by default the C library hands such blocks
// back to the system when they are freed, so the next map pays again for fresh zeroed pages
// (a third of a thumbnail's time). The program keeps them instead.
#pragma once

namespace orvia::ui {

// Serve large blocks from the heap and keep up to a few hundred megabytes of freed memory
// for reuse. Called once, at start-up, by programs that draw maps repeatedly.
void KeepLargeAllocations();

// Window images on the program's heap instead of in X shared-memory segments. On X every new
// window would get a segment of its own size (5 MB for a full-screen map window) that the
// program and the X server both fault in page by page, and that goes at the window's close:
// half of a map window's time to its first paint (48 -> 26 ms). From the heap (its pages
// reused, above) the image is sent over the connection instead, which costs a whole repaint
// about 0.7 ms more (2.2 -> 2.9 ms). A QT_XCB_NO_MITSHM already set is left as it is.
// Called before the application object is made; no effect on other platforms.
void KeepWindowImagesOnTheHeap();

}  // namespace orvia::ui
