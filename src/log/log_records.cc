#include "log/log_records.h"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "console/console_output.h"
#include "log/field_decoders.h"

namespace telvor {

namespace {

// The top bits of the product, which every bit of the key reaches: the band stands in the
// key's high bytes, and the same value on every band must not crowd one run of places. The
// places are a power of two, 1,024 or more.
std::size_t placeOf(std::uint64_t stored, std::size_t mask) {
  const auto bits = static_cast<int>(std::bit_width(mask));
  return static_cast<std::size_t>((stored * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

void putDerived(std::vector<std::uint64_t>& places, std::uint64_t stored) {
  const std::size_t mask = places.size() - 1;
  std::size_t place = placeOf(stored, mask);
  while (places[place] != 0) place = (place + 1) & mask;
  places[place] = stored;
}

// The band above the six bytes of the value, which are taken as they lie in memory: the key
// only tells one band and value from another.
std::uint64_t multiplierKey(BandIndex band, const char (&value)[7]) {
  std::uint32_t head;
  std::uint16_t tail;
  std::memcpy(&head, value, sizeof head);
  std::memcpy(&tail, value + sizeof head, sizeof tail);
  return std::uint64_t{band} << 48 | std::uint64_t{tail} << 32 | head;
}

bool isBlank(const char (&value)[7]) { return std::memcmp(value, "      ", 6) == 0; }

// The call in capitals, so that a station is one station in whatever case its logger wrote it;
// the second byte of a CP932 character is left as it is. Eight bytes at a time where the call
// is ASCII, as calls are.
void upperCaseCall(char (&call)[kCallSize]) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::uint64_t word;
  std::memcpy(&word, call, sizeof word);
  std::uint16_t tail;
  std::memcpy(&tail, call + sizeof word, sizeof tail);
  if (((word | tail) & kHigh) == 0) {
    // 0x80 in each byte from 'a' to 'z', which then loses 0x20.
    const std::uint64_t atLeastA = (word | kHigh) - 'a' * kOnes;
    const std::uint64_t aboveZ = (word | kHigh) - ('z' + 1) * kOnes;
    word ^= ((atLeastA & ~aboveZ) & kHigh) >> 2;
    std::memcpy(call, &word, sizeof word);
    for (std::size_t i = sizeof word; i < kCallSize - 1; ++i)
      if (call[i] >= 'a' && call[i] <= 'z') call[i] = static_cast<char>(call[i] - 'a' + 'A');
    return;
  }
  for (std::size_t i = 0; i < kCallSize - 1; ++i) {
    const auto c = static_cast<unsigned char>(call[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ++i;  // a CP932 lead byte
    else if (c >= 'a' && c <= 'z') call[i] = static_cast<char>(c - 'a' + 'A');
  }
}

// True when the run counts the QSO, whose fields decoded as `decoding`, as new: its fields pass
// the decoders and its station has no QSO on the band that makes it a dupe.
bool countsAsNew(const QsoRecord& qso, const QsoDecoding& decoding, CheckedLog& checked,
                 const RunSettings& settings) {
  if (decoding.rejected) return false;
  const StationRecord* station = findStation(checked.stations, qso.station);
  return station == nullptr || !isDupe(station->bandModes[decoding.qso.band], decoding.qso.mode,
                                       settings.cwPhoneSeparate);
}

// True when the key was added before.
bool hasDerived(const DerivedMultipliers& derived, std::uint64_t key) {
  if (derived.places.empty()) return false;
  const std::uint64_t stored = key + 1;
  const std::size_t mask = derived.places.size() - 1;
  for (std::size_t place = placeOf(stored, mask);; place = (place + 1) & mask) {
    if (derived.places[place] == stored) return true;
    if (derived.places[place] == 0) return false;
  }
}

}  // namespace

bool addDerived(DerivedMultipliers& derived, std::uint64_t key) {
  const std::uint64_t stored = key + 1;  // a key holds a band below 256 and six bytes: never ~0
  if ((derived.count + 1) * 2 > derived.places.size()) {
    std::vector<std::uint64_t> larger(derived.places.empty() ? 1024 : derived.places.size() * 2);
    for (const std::uint64_t kept : derived.places)
      if (kept != 0) putDerived(larger, kept);
    derived.places = std::move(larger);
  }
  const std::size_t mask = derived.places.size() - 1;
  for (std::size_t place = placeOf(stored, mask);; place = (place + 1) & mask) {
    if (derived.places[place] == stored) return false;
    if (derived.places[place] == 0) {
      derived.places[place] = stored;
      ++derived.count;
      return true;
    }
  }
}

namespace {

// The records are keyed a few ahead of the one being checked, and the checker is told of their
// stations early, as the fixed-column reader does with its lines: with many stations every
// look-up would otherwise wait for memory, for its index place and for its station.
constexpr std::size_t kRecordsAhead = 3;
constexpr std::size_t kRingSize = 4;  // the record being checked and those ahead of it
static_assert(kRecordsAhead < kRingSize && (kRingSize & (kRingSize - 1)) == 0);

// Each record read is one line read and one record checked.
void countRecord(ReadOutcome& outcome, Console& console) {
  outcome.counts.lines += 1;
  outcome.counts.records += 1;
  if (console.showsCounter) showProgress(console, outcome.counts.lines);
}

// The message line of a record's bad field, the field shown as the log had it. Out of line:
// hardly a record of a log comes here.
[[gnu::noinline]] CheckResult refuseRecord(const QsoRecord& qso, const LogRecord& record,
                                           CheckedLog& checked, Console& console) {
  struct Refusal {
    const char* label;
    int field;  // as ShownField counts them
  };
  constexpr Refusal kRefusals[] = {
      {nullptr, -1}, {"time??", 0}, {"band??", 3}, {"mode??", 4}, {"pts ??", 5}};
  const Refusal& refusal = kRefusals[static_cast<std::size_t>(record.bad)];
  return refuseQso(qso, refusal.label, ShownField{refusal.field, shownText(record)}, checked,
                   console);
}

}  // namespace

bool checkRecordPart(RecordCheck& check, std::span<const LogRecord> records, CheckedLog& checked,
                     const RunSettings& settings, Console& console) {
  ReadOutcome& outcome = check.outcome;
  QsoRecord ring[kRingSize];
  const std::size_t count = records.size();
  const auto keyAhead = [&](std::size_t index) {
    QsoRecord& qso = ring[index % kRingSize];
    qso.fields = records[index].fields;
    qso.date = packDate(records[index].date);
    qso.place = records[index].place;
    upperCaseCall(qso.fields.call);
    keyQso(qso);
    lookAhead(checked, qso);
  };
  for (std::size_t index = 0; index < count && index < kRecordsAhead; ++index) keyAhead(index);
  for (std::size_t index = 0; index < count; ++index) {
    if (index + kRecordsAhead < count) keyAhead(index + kRecordsAhead);
    if (index + 1 < count) lookAheadStation(checked, ring[(index + 1) % kRingSize]);
    QsoRecord& qso = ring[index % kRingSize];
    const LogRecord& record = records[index];
    if (record.bad != BadField::none) [[unlikely]] {
      if (refuseRecord(qso, record, checked, console) == CheckResult::outOfMemory) {
        outcome.result = ReadResult::outOfMemory;
        return false;
      }
      countRecord(outcome, console);
      continue;
    }
    // Decoded once: a derived multiplier changes only the multiplier mark of the decoding.
    // The station is looked up for the dupe rule only when the band's value is new: most
    // QSOs repeat a value some QSO before them made a multiplier already.
    QsoDecoding decoding = decodeQso(qso.fields, settings);
    if (record.exchange[0] != '\0' && !isBlank(record.exchange) && !decoding.rejected) {
      const std::uint64_t key = multiplierKey(decoding.qso.band, record.exchange);
      if (!hasDerived(check.derived, key) && countsAsNew(qso, decoding, checked, settings)) {
        addDerived(check.derived, key);
        std::memcpy(qso.fields.multi, record.exchange, sizeof qso.fields.multi);
        decoding.qso.multiMark = decodeMultiMark(qso.fields.multi);
      }
    }
    const CheckResult result = checkDecodedQso(qso, decoding, checked, settings, console);
    if (result == CheckResult::outOfMemory) {
      outcome.result = ReadResult::outOfMemory;
      return false;
    }
    countRecord(outcome, console);
  }
  return true;
}

ReadOutcome checkLogRecords(const std::vector<LogRecord>& records, CheckedLog& checked,
                            const RunSettings& settings, Console& console) {
  RecordCheck check;
  expectQsos(checked, records.size());
  checkRecordPart(check, records, checked, settings, console);
  return check.outcome;
}

}  // namespace telvor
