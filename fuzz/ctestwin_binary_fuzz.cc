// libFuzzer target: CTESTWIN's .LG8 reader on arbitrary bytes.
//
// The reader takes the input as it is, then a copy given the header, the record count and the
// separators that fit its size, so that most inputs reach the QSO records. A reading must end
// in an error that names its place and reason, or give one record per QSO whose fields keep
// their widths, with no NUL before a field's end, and the run's points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "input/ctestwin_binary.h"
#include "record_checks.h"

namespace {

using telvor::LogRecord;

constexpr std::size_t kStride = telvor::kCtestwinRecordSize + 2;

void expectSound(const std::vector<LogRecord>& records, std::size_t qsos, char points) {
  if (records.size() != qsos) std::abort();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const LogRecord& record = records[i];
    telvor::fuzz::expectSoundFields(record, i);
    telvor::fuzz::expectFull(record.exchange);
    if (std::strcmp(record.fields.multi, "      ") != 0 || record.fields.points[0] != points)
      std::abort();
    // A time of no second in range is marked bad and has no date.
    if (record.bad != telvor::BadField::time &&
        (record.date.year < 1969 || record.date.year > 10000))
      std::abort();
  }
}

void readAndCheck(std::string_view file, const telvor::ReadOptions& options) {
  std::vector<LogRecord> records;
  if (const std::optional<telvor::InputError> error =
          telvor::readCtestwinBinary(file, options, records)) {
    if (error->place.empty() || error->reason.empty()) std::abort();
    return;
  }
  const auto count = static_cast<std::size_t>(static_cast<unsigned char>(file[0]) |
                                              static_cast<unsigned char>(file[1]) << 8);
  expectSound(records, count, static_cast<char>('0' + options.points));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  telvor::ReadOptions options;
  // Offsets from -13:00 to +13:00 in half hours and 1 to 9 points, chosen by the size.
  options.utcOffsetMinutes = static_cast<int>(size % 53) * 30 - 13 * 60;
  options.points = static_cast<int>(size % 9) + 1;

  readAndCheck(file, options);
  (void)telvor::looksLikeCtestwinBinary(file);

  // The same bytes with the header, the count and the separators of as many records as fit.
  const std::size_t fixed = telvor::kCtestwinHeaderSize + telvor::kCtestwinFooterSize;
  if (size >= fixed) {
    std::vector<char> copy(file.begin(), file.end());
    const std::size_t count = (size - fixed + 2) / kStride;
    copy[0] = static_cast<char>(count & 0xFF);
    copy[1] = static_cast<char>(count >> 8);
    constexpr unsigned char kClassTag[6] = {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00};
    std::memcpy(copy.data() + 2, kClassTag, sizeof kClassTag);
    std::memcpy(copy.data() + 8, "CQsoData", 8);
    for (std::size_t number = 2; number <= count; ++number) {
      char* separator = copy.data() + telvor::kCtestwinHeaderSize + (number - 1) * kStride - 2;
      separator[0] = '\x01';
      separator[1] = '\x80';
    }
    readAndCheck({copy.data(), copy.size()}, options);
  }
  return 0;
}
