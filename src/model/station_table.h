// The worked stations while the log is read: one record per reduced call, each record in its
// own place of an open-addressing table keyed by the reduced call, so that a look-up touches
// the cache line of one station and, as a rule, nothing else. Once the last QSO is checked, the
// order (log/station_order.h) takes the table and gives back its stations in report order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "model/keyed_hash.h"
#include "model/records.h"

namespace telvor {

// The length of a reduced call as the station table keeps it (see CallKey).
inline std::size_t reducedCallLength(const char* call) {
  const auto mark = static_cast<unsigned char>(call[kCallSize - 1]);
  return mark != 0 ? mark : strnlen(call, kCallSize - 1);
}

// A reduced call as the table keys it: its characters, NUL-filled to 16 bytes so that two keys
// compare as two pairs of words, and its hash (callKeyHash of the characters). A NUL is a
// character of a call like any other: a call with one among its characters has its length in
// the byte after the tenth character, which is 0 for every other call, so "JA1ABC" and
// "JA1ABC" with a NUL after it are two keys, and a station's call (kCallSize bytes) keeps it.
struct CallKey {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kNulMarkAt = kCallSize - 1;
  char text[kSize] = {};
  std::uint32_t hash = 0;
  std::string_view call() const { return {text, reducedCallLength(text)}; }
};

// The secret of the reduced calls' hashes, drawn from the system's random source when the
// program starts: each run places its stations differently, so that no log can be made whose
// calls crowd into one part of the table, and the report order never depends on it. A test that
// looks at the places may fix it.
inline HashKey callHashKey = randomHashKey();

// The hash of the key's characters, as the table keys it.
inline std::uint32_t callKeyHash(const char (&text)[CallKey::kSize]) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, text, sizeof low);
  std::memcpy(&high, text + sizeof low, sizeof high);
  const std::uint64_t hash = keyedHash(callHashKey, low, high);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The key of a station's reduced call, which is NUL-filled after its end as a key is.
inline CallKey stationKey(const char (&call)[kCallSize]) {
  static_assert(CallKey::kSize >= kCallSize);
  CallKey key;
  std::memcpy(key.text, call, kCallSize);
  key.hash = callKeyHash(key.text);
  return key;
}

// The key of a reduced call of at most 10 characters (a longer one is cut).
inline CallKey callKey(std::string_view call) {
  CallKey key;
  const std::size_t length = std::min<std::size_t>(call.size(), kCallSize - 1);
  if (length > 0) std::memcpy(key.text, call.data(), length);
  if (std::memchr(key.text, '\0', length) != nullptr)
    key.text[CallKey::kNulMarkAt] = static_cast<char>(length);
  key.hash = callKeyHash(key.text);
  return key;
}

// Zero-filled memory of whole pages from the kernel, for the large arrays of the stations. A
// block of 2 MiB or more is asked to be backed by huge pages: a table of many stations is far
// larger than what the processor's address caches cover, and each look-up would wait for the
// address of its page as well as for its station. Where the kernel does not offer them the
// block has small pages, as any memory; a block under 2 MiB comes zeroed from the heap. Null
// when the memory cannot be had.
void* allocatePages(std::size_t bytes);
// Gives the block back; bytes as it was asked for.
void releasePages(void* base, std::size_t bytes);
// Gives back the whole pages of the block past its first `kept` bytes.
void releasePagesAfter(void* base, std::size_t bytes, std::size_t kept);

// An array of records in such a block, owning it. A copy copies the records (and throws
// std::bad_alloc when the memory cannot be had, as a vector does).
template <typename Item>
struct PageArray {
  static_assert(std::is_trivially_copyable_v<Item>);

  Item* items = nullptr;
  std::size_t capacity = 0;  // of items, as the block was asked for

  PageArray() = default;
  PageArray(PageArray&& other) noexcept
      : items(std::exchange(other.items, nullptr)), capacity(std::exchange(other.capacity, 0)) {}
  PageArray& operator=(PageArray&& other) noexcept {
    PageArray gone(std::move(*this));
    items = std::exchange(other.items, nullptr);
    capacity = std::exchange(other.capacity, 0);
    return *this;
  }
  PageArray(const PageArray& other) : capacity(other.capacity) {
    if (capacity == 0) return;
    items = static_cast<Item*>(allocatePages(capacity * sizeof(Item)));
    if (items == nullptr) throw std::bad_alloc();
    std::memcpy(static_cast<void*>(items), other.items, capacity * sizeof(Item));
  }
  PageArray& operator=(const PageArray& other) {
    if (this != &other) *this = PageArray(other);
    return *this;
  }
  ~PageArray() {
    if (items != nullptr) releasePages(items, capacity * sizeof(Item));
  }
};

// Room for this many zero-filled items; false, and the array as it was, when the memory cannot
// be had.
template <typename Item>
bool allocatePageArray(PageArray<Item>& array, std::size_t capacity) {
  if (capacity > static_cast<std::size_t>(-1) / sizeof(Item) / 2) return false;
  PageArray<Item> made;
  if (capacity > 0) {
    made.items = static_cast<Item*>(allocatePages(capacity * sizeof(Item)));
    if (made.items == nullptr) return false;
  }
  made.capacity = capacity;
  array = std::move(made);
  return true;
}

// The stations of a whole log, in report order: the reports walk them.
struct StationList {
  PageArray<StationRecord> records;
  std::size_t count = 0;

  StationRecord* begin() { return records.items; }
  StationRecord* end() { return records.items + count; }
  const StationRecord* begin() const { return records.items; }
  const StationRecord* end() const { return records.items + count; }
  StationRecord* data() { return records.items; }
  const StationRecord* data() const { return records.items; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  StationRecord& operator[](std::size_t i) { return records.items[i]; }
  const StationRecord& operator[](std::size_t i) const { return records.items[i]; }
};

struct StationTable {
  // A power of two of places (or none before the first station). Each reduced call has its first
  // place from the top bits of its hash and stands there or in the next free place after it. At
  // least an eighth of the places are free.
  PageArray<StationRecord> places;
  // One byte per place, side by side, so that the places a look-up passes over cost no memory
  // of their own: 0 for a free place, else stationTag of the station's hash.
  PageArray<std::uint8_t> tags;
  std::size_t count = 0;  // stations in the table, each numbered in the order it was met
  int homeShift = 32;     // the first place of a hash: hash >> homeShift
};

// The tag of a station's place: the low bits of its hash (the place comes from the top ones).
inline std::uint8_t stationTag(std::uint32_t hash) {
  return static_cast<std::uint8_t>(0x80u | (hash & 0x7Fu));
}

// The first place a hash is looked for in, of a table with places.
inline std::size_t stationHome(const StationTable& table, std::uint32_t hash) {
  // The top bits of the hash: a table twice as large puts each station at about twice its old
  // place, so that growing it writes the stations nearly in order.
  return static_cast<std::size_t>(hash >> table.homeShift);
}

// The place of this key: the first place from its first one whose tag is the key's, or the
// free place after them. Only the first is checked against the key here.
inline std::size_t firstCandidate(const StationTable& table, std::size_t slot, std::uint8_t tag) {
  const std::size_t mask = table.places.capacity - 1;
  for (;; slot = (slot + 1) & mask) {
    const std::uint8_t placeTag = table.tags.items[slot];
    if (placeTag == 0 || placeTag == tag) return slot;
  }
}

// The place of the station of this reduced call, or the free place where it would go, in a
// table with places; `found` says which.
inline std::size_t stationPlace(const StationTable& table, const CallKey& key, bool& found) {
  static_assert(CallKey::kSize >= kCallSize);
  const std::size_t mask = table.places.capacity - 1;
  const std::uint8_t tag = stationTag(key.hash);
  for (std::size_t slot = stationHome(table, key.hash);; slot = (slot + 1) & mask) {
    slot = firstCandidate(table, slot, tag);
    found = table.tags.items[slot] != 0;
    // A station's call is NUL-filled after its end and marked as the key is: equal bytes,
    // equal calls.
    if (!found || std::memcmp(table.places.items[slot].call, key.text, kCallSize) == 0) return slot;
  }
}

// The station of this reduced call, or none.
inline const StationRecord* findStation(const StationTable& table, const CallKey& key) {
  if (table.places.capacity == 0) return nullptr;
  bool found = false;
  const std::size_t slot = stationPlace(table, key, found);
  return found ? &table.places.items[slot] : nullptr;
}

// For findOrAddStation alone: a new station in the free place stationPlace gave for its key (or
// none, when the table has no places yet).
StationRecord* addStationAt(StationTable& table, std::size_t slot, std::string_view loggedCall,
                            const CallKey& key, std::int16_t orderKey);

// The station of this reduced call, added when the table has none yet: a new station keeps the
// logged call (the call field, at most 10 characters, a NUL among them one of them), the
// reduced call of the key and the
// order key that orderKeyOf(reduced call) makes, and is numbered in the order it was met. Null
// when the memory for a new station cannot be had, and then the table is as it was. Stations
// move when the table grows.
template <typename OrderKeyOf>
StationRecord* findOrAddStation(StationTable& table, const CallKey& key,
                                std::string_view loggedCall, OrderKeyOf orderKeyOf) {
  std::size_t slot = 0;
  if (table.places.capacity != 0) {
    bool found = false;
    slot = stationPlace(table, key, found);
    if (found) return &table.places.items[slot];
  }
  return addStationAt(table, slot, loggedCall, key, orderKeyOf(key.text));
}

// An empty table made large enough for this many stations at once, so that it need not grow
// (and move its stations) while the log is read. Only a hint: when the memory cannot be had, or
// the table has places already, nothing changes.
void reserveStations(StationTable& table, std::size_t stations);

// Asks the memory ahead of a look-up for what it will touch, in two steps: a few QSOs before
// its look-up, the tags from the key's first place on and that place's station, where a station
// stands as a rule; once the tags have come in, the station of the first place they name. With
// many stations the table is far larger than the caches. Only hints: nothing changes.
// Always inline, down to the caller's loop: g++ counts a function that only prefetches as one
// without effects, and drops every call of it that it has not inlined early.
[[gnu::always_inline]] inline void prefetchMemory(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}
[[gnu::always_inline]] inline void prefetchStationPlace(const StationTable& table,
                                                        const CallKey& key) {
  if (table.places.capacity == 0) return;
  const std::size_t home = stationHome(table, key.hash);
  prefetchMemory(table.tags.items + home);
  prefetchMemory(table.places.items + home);
}
[[gnu::always_inline]] inline void prefetchStation(const StationTable& table, const CallKey& key) {
  if (table.places.capacity == 0) return;
  const std::size_t home = stationHome(table, key.hash);
  prefetchMemory(table.places.items + firstCandidate(table, home, stationTag(key.hash)));
}

// The place of each station's first QSO on each band (the line of a text log, the record of a
// binary one), which the dupes after it repeat: kept only for the reports that name it. One
// entry per station and band worked, in an open-addressing table whose entries a station's
// bands share from one first entry, from the hash of its call as its place in the station table
// is, so that the reader can ask the memory for them a few QSOs ahead.
// A place past the 4,294,967,295th line or record is kept as not known (0): twelve bytes an
// entry, where the JSON report keeps one for every QSO new on its band.
struct BandPlace {
  std::uint32_t number = 0;       // of the station; 0 for a free entry
  std::uint32_t hashAndBand = 0;  // the call's hash, its low five bits replaced by the band
  std::uint32_t place = 0;
};
static_assert(sizeof(BandPlace) == 12);
struct FirstPlaces {
  PageArray<BandPlace> entries;  // a power of two of them (or none yet), at most 7/8 used
  std::size_t count = 0;
  int homeShift = 32;  // the first entry of a hash: hash >> homeShift
};

// Keeps the place of the station's first QSO on the band (as not known past what an entry
// holds), the station's key as the table keys it; false when the memory cannot be had, and then
// nothing changed. A band already kept keeps its place.
bool keepFirstPlace(FirstPlaces& places, const StationRecord& station, const CallKey& key,
                    BandIndex band, Count place);

// Room for this many stations and bands at once; only a hint, as reserveStations is.
void reserveFirstPlaces(FirstPlaces& places, std::size_t entries);

// The place kept for the station and band, or 0.
Count firstPlaceOf(const FirstPlaces& places, const StationRecord& station, const CallKey& key,
                   BandIndex band);

// Asks the memory for the entries of the key's station, a few QSOs ahead; only a hint.
[[gnu::always_inline]] inline void prefetchFirstPlaces(const FirstPlaces& places,
                                                       const CallKey& key) {
  if (places.entries.capacity != 0)
    prefetchMemory(places.entries.items + (key.hash >> places.homeShift));
}

// A way for tests to make the stations' memory fail: while the hook returns false, no station
// can be added and the order of the stations takes no memory of its own. It is asked once per
// new station and once per ordering.
using StationAllocationHook = bool (*)();
void setStationAllocationHook(StationAllocationHook hook);

// False while the test hook refuses the stations' memory.
bool stationMemoryGranted();

}  // namespace telvor
