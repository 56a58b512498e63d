// libFuzzer target: zLog's .ZLO and .ZLOX readers on arbitrary bytes.
//
// Each reader takes the input as it is, then a copy cut to whole records (for the .ZLOX with
// "ZLOX" and the count that fits), so that most inputs reach the QSO records. A reading must
// end in an error that names its place and reason, or give one record per QSO record whose
// fields keep their widths, with no NUL before a field's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "input/zlog_binary.h"
#include "record_checks.h"

namespace {

using telvor::LogRecord;

void expectSound(const std::vector<LogRecord>& records, std::size_t qsos) {
  if (records.size() != qsos) std::abort();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const LogRecord& record = records[i];
    telvor::fuzz::expectSoundFields(record, i);
    if (!telvor::fuzz::isDigit(record.fields.points[0])) std::abort();
    // A format with a multiplier leaves the exchange empty.
    for (const char c : record.exchange)
      if (c != '\0') std::abort();
  }
}

void readAndCheck(telvor::ReadLog reader, std::string_view file, std::size_t recordSize,
                  const telvor::ReadOptions& options) {
  std::vector<LogRecord> records;
  if (const std::optional<telvor::InputError> error = reader(file, options, records)) {
    if (error->place.empty() || error->reason.empty()) std::abort();
    return;
  }
  if (file.size() % recordSize != 0 || file.empty()) std::abort();
  expectSound(records, file.size() / recordSize - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  telvor::ReadOptions options;
  // Offsets from -13:00 to +13:00 in half hours, chosen by the size.
  options.utcOffsetMinutes = static_cast<int>(size % 53) * 30 - 13 * 60;

  readAndCheck(telvor::readZlogBinary, file, telvor::kZlogRecordSize, options);
  readAndCheck(telvor::readZlogBinaryX, file, telvor::kZlogXRecordSize, options);
  (void)telvor::looksLikeZlogBinaryX(file);
  (void)telvor::looksLikeZlogBinary("log.zlo", size);

  // The same bytes in whole records, in a buffer of exactly that size.
  const std::size_t zlo = size - size % telvor::kZlogRecordSize;
  if (zlo > 0 && zlo != size) {
    const std::vector<char> copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(zlo));
    readAndCheck(telvor::readZlogBinary, {copy.data(), copy.size()}, telvor::kZlogRecordSize,
                 options);
  }
  const std::size_t zlox = size - size % telvor::kZlogXRecordSize;
  if (zlox > 0) {
    std::vector<char> copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(zlox));
    std::memcpy(copy.data(), "ZLOX", 4);
    const auto count = static_cast<std::uint32_t>(zlox / telvor::kZlogXRecordSize - 1);
    for (std::size_t i = 0; i < 4; ++i) copy[4 + i] = static_cast<char>(count >> (8 * i));
    readAndCheck(telvor::readZlogBinaryX, {copy.data(), copy.size()}, telvor::kZlogXRecordSize,
                 options);
  }
  return 0;
}
