/*
 * Routes plain new and delete through malloc and free, with one shared counter from which
 * refused() decides whether an allocation fails. limitHeap starts the counting and unlimitHeap
 * stops it. The counter survives unlimitHeap, so takeAllocationCount can still collect it
 * afterwards.
 */
#include "support/heap_limit.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
long counted = 0;
long allowedAllocations = -1;
bool failOnlyOne = false;

bool refused() {
  if (!counting) return false;
  ++counted;
  if (allowedAllocations < 0 || counted <= allowedAllocations) return false;
  // With 2 allowed, the third allocation fails; the fourth succeeds only when failOnlyOne is set.
  return !failOnlyOne || counted == allowedAllocations + 1;
}

}  // namespace

void* operator new(std::size_t size) {
  if (refused()) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted memory.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace telvor::support {

long takeAllocationCount() {
  const long count = counted;
  counted = 0;
  return count;
}

void limitHeap(long allowed, bool onlyOne) {
  counted = 0;
  allowedAllocations = allowed;
  failOnlyOne = onlyOne;
  counting = true;
}

void unlimitHeap() {
  counting = false;
  allowedAllocations = -1;
}

}  // namespace telvor::support
