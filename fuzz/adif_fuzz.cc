// libFuzzer target: the ADIF readers (ADI, and ADX on the same bytes) over arbitrary files.
// A reading must end in an error that names its line and reason, or give records that hold
// their fields at their widths, a time of four digits and a date (unless the time is marked bad),
// in file order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "input/adif.h"
#include "input/adx.h"

namespace {

// A field ends at its width (its text may hold NUL bytes of the file).
template <std::size_t N>
void checkField(const char (&field)[N]) {
  if (field[N - 1] != '\0') std::abort();
}

void checkRecords(const std::vector<telvor::LogRecord>& records) {
  telvor::Count place = 1;
  for (const telvor::LogRecord& record : records) {
    checkField(record.fields.time);
    checkField(record.fields.call);
    checkField(record.fields.multi);
    checkField(record.fields.band);
    checkField(record.fields.mode);
    checkField(record.fields.points);
    checkField(record.exchange);
    if (record.shownSize > telvor::kShownTextSize) std::abort();
    if (record.place < place) std::abort();
    place = record.place;
    // A time or date of no value is marked bad; the time field then shows what the record had.
    if (record.bad == telvor::BadField::time) continue;
    for (const char digit : std::string_view(record.fields.time))
      if (digit < '0' || digit > '9') std::abort();
    if (record.date.month < 1 || record.date.month > 12 || record.date.day < 1 ||
        record.date.day > 31)
      std::abort();
  }
}

// An error names its line and what is wrong; else every record is sound.
void checkReading(const std::optional<telvor::InputError>& error,
                  const std::vector<telvor::LogRecord>& records) {
  if (!error) return checkRecords(records);
  if (error->place.rfind("line ", 0) != 0 || error->place.size() == 5 || error->reason.empty())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  telvor::ReadOptions options;
  // Offsets from -12 to +14 hours, so that dates move both ways across month and year ends.
  options.utcOffsetMinutes = static_cast<int>(size % 1621) - 720;
  std::vector<telvor::LogRecord> records;
  checkReading(telvor::readAdi(file, options, records), records);
  records.clear();
  checkReading(telvor::readAdx(file, options, records), records);
  return 0;
}
