#include "model/station_table.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>

// Under AddressSanitizer the blocks come from the heap, where it sees every read past their end.
#if defined(__SANITIZE_ADDRESS__)
#define TELVOR_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELVOR_PAGES_FROM_HEAP 1
#endif
#endif

namespace telvor {

namespace {

// The first table: 1024 places, 64 KiB. The largest: 2^32 places, as many as a hash's bits name.
constexpr int kFirstHomeBits = 10;
constexpr int kMostHomeBits = 32;

StationAllocationHook allocationHook = nullptr;

std::size_t roundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

#if !defined(TELVOR_PAGES_FROM_HEAP)
constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// The bytes a block of this size takes: whole huge pages from 2 MiB on, else whole pages.
std::size_t mappedBytes(std::size_t bytes) {
  return roundUp(bytes, bytes >= kHugePageSize ? kHugePageSize : kPageSize);
}
#endif

// The free place for a station, in a table known not to hold its call.
std::size_t freePlace(const StationTable& table, std::uint32_t hash) {
  const std::size_t mask = table.places.capacity - 1;
  std::size_t slot = stationHome(table, hash);
  while (table.tags.items[slot] != 0) slot = (slot + 1) & mask;
  return slot;
}

// True when this many stations leave at least an eighth of the places free: the tags make a
// look-up that passes over many places cheap, and the table stays small.
bool roomFor(std::size_t places, std::size_t stations) { return stations <= places / 8 * 7; }

// An empty table of 2^homeBits places into `made`; false when the memory cannot be had.
bool makeTable(StationTable& made, int homeBits) {
  const std::size_t places = std::size_t{1} << homeBits;
  StationTable table;
  if (!allocatePageArray(table.places, places) || !allocatePageArray(table.tags, places))
    return false;
  table.homeShift = 32 - homeBits;
  made = std::move(table);
  return true;
}

// A table of twice the places (or the first one), with every station moved into it; false,
// and the table as it was, when the memory cannot be had.
bool growTable(StationTable& table) {
  const int homeBits = table.places.capacity == 0 ? kFirstHomeBits : 33 - table.homeShift;
  StationTable larger;
  if (homeBits > kMostHomeBits || !makeTable(larger, homeBits)) return false;
  larger.count = table.count;
  // The stations in the order of their places: their places in the larger table follow the
  // same order but for the few that had wrapped round the end, so the writes go nearly in order.
  for (std::size_t slot = 0; slot < table.places.capacity; ++slot) {
    if (table.tags.items[slot] == 0) continue;
    const StationRecord& station = table.places.items[slot];
    const std::uint32_t hash = stationKey(station.call).hash;
    const std::size_t place = freePlace(larger, hash);
    larger.places.items[place] = station;
    larger.tags.items[place] = stationTag(hash);
  }
  table = std::move(larger);
  return true;
}

// strncpy of at most 10 characters into a call of a free place, zero-filled: the call and no
// more, so that it stays NUL-filled after its end.
// The call field whole: a NUL byte in it is one of its characters.
void copyCall(char (&call)[kCallSize], std::string_view text) {
  if (!text.empty())
    std::memcpy(call, text.data(), std::min<std::size_t>(text.size(), kCallSize - 1));
}

}  // namespace

void* allocatePages(std::size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(TELVOR_PAGES_FROM_HEAP)
  const std::size_t size = roundUp(bytes, alignof(StationRecord));
  void* block = std::aligned_alloc(alignof(StationRecord), size);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
#else
  const std::size_t mapped = mappedBytes(bytes);
  if (mapped < kHugePageSize) {
    // A small block comes from the heap, zeroed there: mapping it and unmapping it, which
    // makes every other thread of the process drop its address cache, costs more than that
    // when a cross-check reads thousands of small logs at once.
    void* block = std::aligned_alloc(alignof(StationRecord), mapped);
    if (block != nullptr) std::memset(block, 0, mapped);
    return block;
  }
  // Huge pages need a block that starts on one: a huge page more is mapped, and the pieces
  // before that start and after the block's end are given back.
  void* raw = mmap(nullptr, mapped + kHugePageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  const std::size_t head = roundUp(address, kHugePageSize) - address;
  char* const block = static_cast<char*>(raw) + head;
  if (head > 0) munmap(raw, head);
  if (head < kHugePageSize) munmap(block + mapped, kHugePageSize - head);
  // Refused where the kernel has no huge pages to offer: the block has small pages then.
  (void)madvise(block, mapped, MADV_HUGEPAGE);
  return block;
#endif
}

void releasePages(void* base, std::size_t bytes) {
  if (base == nullptr) return;
#if defined(TELVOR_PAGES_FROM_HEAP)
  (void)bytes;
  std::free(base);
#else
  const std::size_t mapped = mappedBytes(bytes);
  if (mapped < kHugePageSize) std::free(base);
  else munmap(base, mapped);
#endif
}

void releasePagesAfter(void* base, std::size_t bytes, std::size_t kept) {
#if defined(TELVOR_PAGES_FROM_HEAP)
  (void)base;
  (void)bytes;
  (void)kept;
#else
  // The pages stay mapped, and read as zeros if touched again; only their memory goes back.
  const std::size_t from = roundUp(kept, kPageSize);
  const std::size_t to = mappedBytes(bytes);
  if (to < kHugePageSize) return;  // a block of the heap
  if (base != nullptr && from < to)
    (void)madvise(static_cast<char*>(base) + from, to - from, MADV_DONTNEED);
#endif
}

void reserveStations(StationTable& table, std::size_t stations) {
  if (table.places.capacity != 0) return;
  int homeBits = kFirstHomeBits;
  while (homeBits < kMostHomeBits && !roomFor(std::size_t{1} << homeBits, stations)) ++homeBits;
  (void)makeTable(table, homeBits);
}

namespace {

std::uint32_t hashAndBand(const CallKey& key, BandIndex band) {
  static_assert(kBandCount <= 32);
  return (key.hash & ~std::uint32_t{31}) | band;
}

// The entry of the station and band, or the free one where it goes.
std::size_t bandPlaceSlot(const FirstPlaces& places, std::uint32_t number, std::uint32_t keyed) {
  const std::size_t mask = places.entries.capacity - 1;
  std::size_t slot = keyed >> places.homeShift;
  for (;; slot = (slot + 1) & mask) {
    const BandPlace& entry = places.entries.items[slot];
    if (entry.number == 0 || (entry.number == number && entry.hashAndBand == keyed)) return slot;
  }
}

}  // namespace

void reserveFirstPlaces(FirstPlaces& places, std::size_t entries) {
  if (places.entries.capacity != 0) return;
  int homeBits = kFirstHomeBits;
  while (homeBits < kMostHomeBits && !roomFor(std::size_t{1} << homeBits, entries)) ++homeBits;
  FirstPlaces made;
  if (!allocatePageArray(made.entries, std::size_t{1} << homeBits)) return;
  made.homeShift = 32 - homeBits;
  places = std::move(made);
}

bool keepFirstPlace(FirstPlaces& places, const StationRecord& station, const CallKey& key,
                    BandIndex band, Count place) {
  if (!roomFor(places.entries.capacity, places.count + 1)) {
    const int homeBits = places.entries.capacity == 0 ? kFirstHomeBits : 33 - places.homeShift;
    FirstPlaces larger;
    if (homeBits > kMostHomeBits || !allocatePageArray(larger.entries, std::size_t{1} << homeBits))
      return false;
    larger.homeShift = 32 - homeBits;
    larger.count = places.count;
    for (std::size_t i = 0; i < places.entries.capacity; ++i) {
      const BandPlace& entry = places.entries.items[i];
      if (entry.number != 0)
        larger.entries.items[bandPlaceSlot(larger, entry.number, entry.hashAndBand)] = entry;
    }
    places = std::move(larger);
  }
  const std::uint32_t keyed = hashAndBand(key, band);
  BandPlace& entry = places.entries.items[bandPlaceSlot(places, station.number, keyed)];
  if (entry.number == 0) {
    const bool held = place > 0 && place <= std::numeric_limits<std::uint32_t>::max();
    entry = {station.number, keyed, held ? static_cast<std::uint32_t>(place) : 0};
    ++places.count;
  }
  return true;
}

Count firstPlaceOf(const FirstPlaces& places, const StationRecord& station, const CallKey& key,
                   BandIndex band) {
  if (places.entries.capacity == 0) return 0;
  return places.entries.items[bandPlaceSlot(places, station.number, hashAndBand(key, band))].place;
}

void setStationAllocationHook(StationAllocationHook hook) { allocationHook = hook; }

bool stationMemoryGranted() { return allocationHook == nullptr || allocationHook(); }

StationRecord* addStationAt(StationTable& table, std::size_t slot, std::string_view loggedCall,
                            const CallKey& key, std::int16_t orderKey) {
  if (!stationMemoryGranted()) return nullptr;
  if (table.count >= std::numeric_limits<std::uint32_t>::max() - 1) return nullptr;
  if (!roomFor(table.places.capacity, table.count + 1)) {
    if (!growTable(table)) return nullptr;
    slot = freePlace(table, key.hash);
  }
  StationRecord& station = table.places.items[slot];
  copyCall(station.loggedCall, loggedCall);
  // The key is NUL-filled after the call, as the station's call must be; its 11th byte marks a
  // call with a NUL among its characters.
  std::memcpy(station.call, key.text, kCallSize);
  station.orderKey = orderKey;
  station.number = static_cast<std::uint32_t>(++table.count);
  table.tags.items[slot] = stationTag(key.hash);
  return &station;
}

}  // namespace telvor
