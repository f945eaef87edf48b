#pragma once

// How the process's allocator treats the large blocks a map's pictures take.
namespace ProcessMemory {

// From here on, a freed block of at least half a megabyte goes back to the
// system at once. A decoded 1024-pixel tile is 4 MB, and the texture drawn
// from it as much again; glibc raises its bar for blocks of their own each
// time such a block is freed, so that later ones come from the heap, whose
// freed pages stay with the process: panned to and fro over such tiles for
// five minutes, the app grew from 400 to 770 MB, where with a fixed bar it
// stays at 400.
void returnLargeBlocks();

} // namespace ProcessMemory
