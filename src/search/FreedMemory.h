// How the process keeps the memory it frees.
#pragma once

namespace trovanka {

// Has the C library keep memory that the process frees for its next allocations, rather than hand large
// blocks back to the system when they are freed: a search takes some megabytes in blocks of a few hundred
// kilobytes and frees them at its end, and the next search would fault every page in again, some
// microseconds each (a quarter of the search's time on a winding map). For a program that searches more
// than once; call at start-up, before other threads start. Does nothing where the C library has no such
// setting.
void keepFreedMemory();

// Hands memory kept so back to the system, where the C library allows it.
void releaseFreedMemory();

}  // namespace trovanka
