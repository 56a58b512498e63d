// The heap of a test program that replaces operator new (support/heap_limit.cc is linked into
// that program alone): its allocations counted, and made to fail from a given one on.
#pragma once

namespace telvor::support {

// The allocations counted since the last call, and the count set back to 0.
long takeAllocationCount();

// From now on allocations are counted; every one from the `allowed` + 1st on fails (with
// std::bad_alloc), or that one alone when `onlyOne`. A negative `allowed`: none fails.
void limitHeap(long allowed, bool onlyOne = false);

// Allocations neither counted nor failed any more.
void unlimitHeap();

}  // namespace telvor::support
