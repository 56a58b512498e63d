#include "format_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace telvor::bench {

namespace {

constexpr int kYear = 2023;
constexpr int kJstMinutes = 9 * 60;
constexpr std::string_view kOwnCall = "JA1ZZZ";  // of the single-log contest

// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
long long daysFromCivil(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

struct Civil {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

Civil civilOfMinutes(long long minutes) {
  long long days = minutes / 1440;
  long long inDay = minutes % 1440;
  if (inDay < 0) {
    inDay += 1440;
    days -= 1;
  }
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
  Civil civil;
  civil.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  civil.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  civil.year = static_cast<int>(yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0));
  civil.hour = static_cast<int>(inDay / 60);
  civil.minute = static_cast<int>(inDay % 60);
  return civil;
}

// The QSO's moment in minutes since 1970-01-01 00:00 of its own clock (JST).
long long jstMinutes(const GeneratedQso& qso) {
  return daysFromCivil(kYear, qso.month, qso.day) * 1440 + qso.hour * 60LL + qso.minute;
}

Civil jstOf(const GeneratedQso& qso) { return civilOfMinutes(jstMinutes(qso)); }
Civil utcOf(const GeneratedQso& qso) { return civilOfMinutes(jstMinutes(qso) - kJstMinutes); }

// The second within the minute, as a logger's clock has it; every reader drops it.
int secondOf(const GeneratedQso& qso) { return static_cast<int>(qso.serial * 17 % 60); }

// The slip as a format other than the fixed-column log writes it: its readers take no letter
// in a time and no text for points, so those two become a band of no contest.
Slip slipOf(const GeneratedQso& qso) {
  return qso.slip == Slip::time || qso.slip == Slip::points ? Slip::band : qso.slip;
}

bool isCw(const GeneratedQso& qso) { return qso.mode == "CW"; }

// The number received, without the RST: the multiplier and the power letter ("1305M").
std::string receivedNumber(const GeneratedQso& qso) {
  std::string number(qso.multi);
  number += qso.power;
  return number;
}

std::string sentNumber(const GeneratedQso& qso) {
  if (!qso.sent.empty()) return std::string(qso.sent);
  char text[24];
  std::snprintf(text, sizeof text, "%03ld", qso.serial);
  return text;
}

// A band of the contest in MHz as zLog ALL and the log sheet write it, or the slip's "145".
std::string_view mhzBand(const GeneratedQso& qso) {
  return slipOf(qso) == Slip::band ? "145" : contestBandText(qso.band);
}

std::string_view modeText(const GeneratedQso& qso) {
  return slipOf(qso) == Slip::mode ? "CWW" : qso.mode;
}

// The band byte of zLog and the band index of CTESTWIN: the codes of 1.9, 3.5, 7, 14, 21, 28,
// 50, 144, 430, 1200, 2400, 5600 and 10G (10, 18 and 24 MHz are not contest bands).
constexpr std::array<std::uint8_t, kContestBands> kBandCodes = {0,  1,  2,  4,  6,  8, 9,
                                                                10, 11, 12, 13, 14, 15};

std::uint8_t bandCode(const GeneratedQso& qso, std::uint8_t noBand) {
  return slipOf(qso) == Slip::band ? noBand : kBandCodes[static_cast<std::size_t>(qso.band)];
}

void put8(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
}
void put16(std::string& bytes, std::size_t at, unsigned value) {
  put8(bytes, at, value);
  put8(bytes, at + 1, value >> 8);
}
void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}
void put64(std::string& bytes, std::size_t at, std::uint64_t value) {
  put32(bytes, at, static_cast<std::uint32_t>(value));
  put32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// A Pascal short string: its length byte, then its characters, cut to its capacity.
void putPascal(std::string& bytes, std::size_t at, std::size_t capacity, std::string_view text) {
  const std::size_t length = std::min(text.size(), capacity);
  put8(bytes, at, static_cast<unsigned>(length));
  bytes.replace(at + 1, length, text.data(), length);
}

// A string that ends at its first NUL, in a field of `size` bytes (the NUL included).
void putCString(std::string& bytes, std::size_t at, std::size_t size, std::string_view text) {
  const std::size_t length = std::min(text.size(), size - 1);
  bytes.replace(at, length, text.data(), length);
}

// --- zLog binary, .ZLO and .ZLOX: 256-byte records (384 in .ZLOX, the first 256 alike).

constexpr std::size_t kZloRecord = 256;
constexpr std::size_t kZloxRecord = 384;
constexpr int kZoneJst = -540;
constexpr long long kTDateTimeEpoch = 25569;  // 1970-01-01 as days since 1899-12-30

void zlogRecord(const GeneratedQso& qso, bool extended, std::string& bytes, std::size_t at) {
  const double days =
      static_cast<double>(daysFromCivil(kYear, qso.month, qso.day) + kTDateTimeEpoch) +
      (qso.hour * 3600 + qso.minute * 60 + secondOf(qso)) / 86400.0;
  put64(bytes, at + 0, std::bit_cast<std::uint64_t>(days));
  putPascal(bytes, at + 8, 12, qso.call);
  putPascal(bytes, at + 21, 30, sentNumber(qso));
  putPascal(bytes, at + 52, 30, receivedNumber(qso));
  const unsigned rst = isCw(qso) ? 599 : 59;
  put16(bytes, at + 84, rst);
  put16(bytes, at + 86, rst);
  put32(bytes, at + 88, static_cast<std::uint32_t>(qso.serial));
  // Modes 0 CW, 1 SSB, 2 FM, 3 AM; the slip is "Other".
  unsigned mode = 0;
  if (slipOf(qso) == Slip::mode) mode = extended ? 7 : 5;
  else if (qso.mode == "SSB") mode = 1;
  else if (qso.mode == "FM") mode = 2;
  else if (qso.mode == "AM") mode = 3;
  put8(bytes, at + 92, mode);
  put8(bytes, at + 93, bandCode(qso, 16));
  putPascal(bytes, at + 95, 30, qso.multi);
  put8(bytes, at + 157, qso.newMulti ? 1 : 0);
  put8(bytes, at + 159, static_cast<unsigned>(qso.points));
  putPascal(bytes, at + 175, 64, qso.memo);
}

void writeZlog(const LogQsos& log, bool extended, std::string& bytes) {
  const std::size_t size = extended ? kZloxRecord : kZloRecord;
  const std::size_t records = static_cast<std::size_t>(std::max(0L, log.records));
  bytes.assign((records + 1) * size, '\0');
  // Record 0, the header: the zone (JST) in its RSTSent word; .ZLOX counts its QSO records.
  if (extended) {
    bytes.replace(0, 4, "ZLOX");
    put32(bytes, 4, static_cast<std::uint32_t>(records));
  }
  put16(bytes, 84, static_cast<unsigned>(kZoneJst) & 0xFFFF);
  std::size_t at = size;
  log.each([&](const GeneratedQso& qso) {
    zlogRecord(qso, extended, bytes, at);
    at += size;
  });
}

// --- CTESTWIN binary, .LG8: a 16-byte header, 168-byte records with 01 80 between them, a
// 704-byte footer of settings.

constexpr std::size_t kLg8Header = 16;
constexpr std::size_t kLg8Record = 168;
constexpr std::size_t kLg8Stride = kLg8Record + 2;
constexpr std::size_t kLg8Footer = 704;
constexpr long kLg8MostRecords = 0xFFFF;

void writeLg8(const LogQsos& log, std::string& bytes) {
  const auto records = static_cast<std::size_t>(std::max(0L, log.records));
  bytes.assign(kLg8Header + (records == 0 ? 0 : records * kLg8Stride - 2) + kLg8Footer, '\0');
  put16(bytes, 0, static_cast<unsigned>(records));
  bytes.replace(2, 14,
                "\xFF\xFF\x00\x00\x08\x00"
                "CQsoData",
                14);
  std::size_t at = kLg8Header;
  log.each([&](const GeneratedQso& qso) {
    if (at > kLg8Header) bytes.replace(at - 2, 2, "\x01\x80");
    putCString(bytes, at + 0, 20, qso.call);
    const std::string rst(qso.rst);
    putCString(bytes, at + 20, 30, rst + sentNumber(qso));
    putCString(bytes, at + 50, 30, rst + receivedNumber(qso));
    // Modes 0 CW, 2 SSB, 3 FM, 4 AM; the slip is PSK. Band 22 is 136 kHz, no contest band.
    unsigned mode = 0;
    if (slipOf(qso) == Slip::mode) mode = 7;
    else if (qso.mode == "SSB") mode = 2;
    else if (qso.mode == "FM") mode = 3;
    else if (qso.mode == "AM") mode = 4;
    put8(bytes, at + 80, mode);
    put8(bytes, at + 82, bandCode(qso, 22));
    const long long seconds = (jstMinutes(qso) - kJstMinutes) * 60 + secondOf(qso);
    put64(bytes, at + 88, static_cast<std::uint64_t>(seconds));
    putCString(bytes, at + 118, 50, qso.memo);
    at += kLg8Stride;
  });
}

// --- The text formats, a line at a time.

[[gnu::format(printf, 2, 3)]] void appendf(std::string& text, const char* format, ...) {
  char line[256];
  std::va_list values;
  va_start(values, format);
  const int length = std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  if (length > 0) text.append(line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
}

std::string text(std::string_view view) { return std::string(view); }

// zLog ALL: date, time, call, RST and number sent, RST and number received, Mult and Mult2
// ("-" where not new), band, mode, points, then the memo, at their columns.
void writeZlogAll(const LogQsos& log, std::string& out) {
  out = "zLog for Windows \n";
  log.each([&](const GeneratedQso& qso) {
    const Civil when = jstOf(qso);
    appendf(out, "%04d/%02d/%02d %02d:%02d %-13s%-4s%-8s%-4s%-8s%-6s%-6s%-5s%-5s%-3d%s\n",
            when.year, when.month, when.day, when.hour, when.minute, text(qso.call).c_str(),
            text(qso.rst).c_str(), sentNumber(qso).c_str(), text(qso.rst).c_str(),
            receivedNumber(qso).c_str(), qso.newMulti ? text(qso.multi).c_str() : "-", "-",
            text(mhzBand(qso)).c_str(), text(modeText(qso)).c_str(), qso.points,
            text(qso.memo).c_str());
  });
}

// The JARL log sheet with its optional Mlt and Pts columns; fields apart by blanks.
void writeJarlSheet(const LogQsos& log, std::string& out) {
  out = "DATE (JST) TIME   BAND MODE  CALLSIGN      SENTNo      RCVDNo      Mlt    Pts\n";
  log.each([&](const GeneratedQso& qso) {
    const Civil when = jstOf(qso);
    appendf(out, "%04d-%02d-%02d %02d:%02d %5s  %-5s %-13s %-3s %-7s %-3s %-7s %-6s %3d\n",
            when.year, when.month, when.day, when.hour, when.minute, text(mhzBand(qso)).c_str(),
            text(modeText(qso)).c_str(), text(qso.call).c_str(), text(qso.rst).c_str(),
            sentNumber(qso).c_str(), text(qso.rst).c_str(), receivedNumber(qso).c_str(),
            qso.newMulti ? text(qso.multi).c_str() : "-", qso.points);
  });
}

// The band as CTESTWIN's text export writes it.
std::string_view ctestwinBand(const GeneratedQso& qso) {
  constexpr std::array<std::string_view, kContestBands> kBands = {
      "1.9MHz", "3.5MHz", "7MHz",   "14MHz",  "21MHz",  "28MHz", "50MHz",
      "144MHz", "430MHz", "1.2GHz", "2.4GHz", "5.6GHz", "10GHz"};
  return slipOf(qso) == Slip::band ? "145MHz" : kBands[static_cast<std::size_t>(qso.band)];
}

// CTESTWIN's text export: serial, "M/ D HHMM", call, band, mode, sent and received (RST and
// number run together) at columns 0, 5, 16, 28, 36, 41 and 54, no blank after the last field.
// A serial past five digits keeps its last five, so that the columns stay.
void writeCtestwinText(const LogQsos& log, std::string& out) {
  out.clear();
  appendf(out, "Worked %ld stations\n\n", std::max(0L, log.records));
  log.each([&](const GeneratedQso& qso) {
    const Civil when = jstOf(qso);
    const std::string rst(qso.rst);
    appendf(out, "%5ld%2d/%2d %02d%02d %-12s%-8s%-5s%-13s%s\n", qso.serial % 100000, when.month,
            when.day, when.hour, when.minute, text(qso.call).c_str(),
            text(ctestwinBand(qso)).c_str(), text(modeText(qso)).c_str(),
            (rst + sentNumber(qso)).c_str(), (rst + receivedNumber(qso)).c_str());
  });
}

// A frequency in kHz within the band, as a logger with rig control writes it: one frequency
// for a stretch of QSOs, CW low in the band and phone higher up.
long hfKilohertz(const GeneratedQso& qso, long low, long cwSpan, long phoneLow, long phoneSpan) {
  const auto stretch = static_cast<unsigned long>(qso.serial / 8) * 2654435761u;
  if (isCw(qso)) return low + static_cast<long>(stretch % static_cast<unsigned long>(cwSpan));
  return phoneLow + static_cast<long>(stretch % static_cast<unsigned long>(phoneSpan));
}

// Cabrillo's frequency: kHz on HF, the designator from 50 MHz up.
std::string cabrilloFrequency(const GeneratedQso& qso) {
  if (slipOf(qso) == Slip::band) return "145";
  switch (qso.band) {
    case 0: return std::to_string(hfKilohertz(qso, 1810, 15, 1907, 5));
    case 1: return std::to_string(hfKilohertz(qso, 3510, 20, 3535, 40));
    case 2: return std::to_string(hfKilohertz(qso, 7010, 30, 7060, 80));
    case 3: return std::to_string(hfKilohertz(qso, 14010, 60, 14150, 150));
    case 4: return std::to_string(hfKilohertz(qso, 21010, 60, 21200, 200));
    case 5: return std::to_string(hfKilohertz(qso, 28010, 60, 28400, 600));
    default: break;
  }
  constexpr std::array<std::string_view, kContestBands> kDesignators = {
      "", "", "", "", "", "", "50", "144", "432", "1.2G", "2.3G", "5.7G", "10G"};
  return text(kDesignators[static_cast<std::size_t>(qso.band)]);
}

// Cabrillo: tag lines, then QSO: lines at the standard template's columns (freq mo date time
// call rst exch call rst exch), times in UTC; AM is phone (PH), the mode slip RY.
void writeCabrillo(const LogQsos& log, std::string& out) {
  out =
      "START-OF-LOG: 3.0\n"
      "CONTEST: ALL JA\n"
      "CALLSIGN: " +
      std::string(log.ownCall) +
      "\n"
      "CATEGORY-OPERATOR: SINGLE-OP\n"
      "CATEGORY-BAND: ALL\n"
      "CREATED-BY: telvor_formatgen\n";
  log.each([&](const GeneratedQso& qso) {
    const Civil when = utcOf(qso);
    std::string_view mode = qso.mode == "CW" ? "CW" : qso.mode == "FM" ? "FM" : "PH";
    if (slipOf(qso) == Slip::mode) mode = "RY";
    appendf(out, "QSO: %5s %-2s %04d-%02d-%02d %02d%02d %-13s %-3s %-6s %-13s %-3s %s\n",
            cabrilloFrequency(qso).c_str(), text(mode).c_str(), when.year, when.month, when.day,
            when.hour, when.minute, text(log.ownCall).c_str(), text(qso.rst).c_str(),
            sentNumber(qso).c_str(), text(qso.call).c_str(), text(qso.rst).c_str(),
            receivedNumber(qso).c_str());
  });
  out += "END-OF-LOG:\n";
}

// ADIF's band, and its frequency in MHz.
std::string_view adifBand(const GeneratedQso& qso) {
  constexpr std::array<std::string_view, kContestBands> kBands = {
      "160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m", "70cm", "23cm", "13cm", "6cm", "3cm"};
  return slipOf(qso) == Slip::band ? "1.25m" : kBands[static_cast<std::size_t>(qso.band)];
}

std::string adifFrequency(const GeneratedQso& qso) {
  if (slipOf(qso) == Slip::band) return "222.100";
  const std::string hf = qso.band <= 5 ? cabrilloFrequency(qso) : std::string();
  char mhz[24];
  if (!hf.empty()) {
    const long kHz = std::stol(hf);
    std::snprintf(mhz, sizeof mhz, "%ld.%03ld", kHz / 1000, kHz % 1000);
    return mhz;
  }
  constexpr std::array<std::string_view, kContestBands> kMhz = {
      "",        "",        "",         "",         "",         "",         "50.250",
      "144.250", "433.000", "1295.000", "2427.000", "5760.000", "10240.000"};
  return text(kMhz[static_cast<std::size_t>(qso.band)]);
}

std::string_view adifMode(const GeneratedQso& qso) {
  return slipOf(qso) == Slip::mode ? "RTTY" : qso.mode;
}

// The fields of one ADIF QSO, name and value, those with no value left out.
struct AdifValues {
  std::string values[11];
};
constexpr const char* kAdifNames[] = {"QSO_DATE", "TIME_ON",    "CALL",     "BAND",
                                      "FREQ",     "MODE",       "RST_SENT", "RST_RCVD",
                                      "STX",      "SRX_STRING", "COMMENT"};

AdifValues adifValues(const GeneratedQso& qso) {
  const Civil when = utcOf(qso);
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", when.year, when.month, when.day);
  std::snprintf(time, sizeof time, "%02d%02d%02d", when.hour, when.minute, secondOf(qso));
  return AdifValues{{date, time, text(qso.call), text(adifBand(qso)), adifFrequency(qso),
                     text(adifMode(qso)), text(qso.rst), text(qso.rst), sentNumber(qso),
                     receivedNumber(qso), text(qso.memo)}};
}

// ADI: a header ending <EOH>, then one field a line, each record ending <EOR>.
void writeAdi(const LogQsos& log, std::string& out) {
  out =
      "ALL JA contest log, generated by telvor_formatgen\n"
      "<ADIF_VER:5>3.1.0\n"
      "<PROGRAMID:16>telvor_formatgen\n"
      "<EOH>\n";
  log.each([&](const GeneratedQso& qso) {
    const AdifValues values = adifValues(qso);
    for (std::size_t i = 0; i < std::size(kAdifNames); ++i) {
      const std::string& value = values.values[i];
      if (value.empty()) continue;
      appendf(out, "<%s:%zu>%s\n", kAdifNames[i], value.size(), value.c_str());
    }
    out += "<EOR>\n";
  });
}

// Text as XML character data.
std::string xmlText(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else escaped += c;
  }
  return escaped;
}

// ADX: the same records as XML elements.
void writeAdx(const LogQsos& log, std::string& out) {
  out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ADX>\n"
      "<HEADER>\n"
      "\t<ADIF_VER>3.1.0</ADIF_VER>\n"
      "\t<PROGRAMID>telvor_formatgen</PROGRAMID>\n"
      "</HEADER>\n"
      "<RECORDS>\n";
  log.each([&](const GeneratedQso& qso) {
    const AdifValues values = adifValues(qso);
    out += "\t<RECORD>\n";
    for (std::size_t i = 0; i < std::size(kAdifNames); ++i) {
      const std::string& value = values.values[i];
      if (value.empty()) continue;
      appendf(out, "\t\t<%s>%s</%s>\n", kAdifNames[i], xmlText(value).c_str(), kAdifNames[i]);
    }
    out += "\t</RECORD>\n";
  });
  out += "</RECORDS>\n</ADX>\n";
}

// The fixed-column log: its header line, then a line a QSO.
void writeFixedColumnLog(const LogQsos& log, std::string& out) {
  out = fixedColumnHeader();
  log.each([&](const GeneratedQso& qso) { appendFixedColumnLine(out, qso); });
}

// About the bytes a QSO takes in each format, so that the text is not copied as it grows.
std::size_t bytesPerQso(std::string_view format) {
  if (format == "adx") return 420;
  if (format == "adi") return 200;
  return 100;
}

}  // namespace

bool isFormatName(std::string_view format) {
  return std::find(std::begin(kFormatNames), std::end(kFormatNames), format) !=
         std::end(kFormatNames);
}

bool isBinaryFormat(std::string_view format) {
  return format == "zlo" || format == "zlox" || format == "lg8";
}

long mostRecords(std::string_view format) {
  return format == "lg8" ? kLg8MostRecords : 100'000'000;
}

std::string_view formatFileEnding(std::string_view format) {
  if (format == "text") return ".txt";
  if (format == "zlo") return ".zlo";
  if (format == "zlox") return ".zlox";
  if (format == "all") return ".all";
  if (format == "lg8") return ".lg8";
  if (format == "ctestwin") return "-ctestwin.txt";
  if (format == "cabrillo") return ".cbr";
  if (format == "adi") return ".adi";
  if (format == "adx") return ".adx";
  if (format == "jarl") return "-jarl.txt";
  return {};
}

bool writeFormatLog(std::string_view format, const LogQsos& log, std::string& bytes) {
  if (!isFormatName(format) || log.records > mostRecords(format)) return false;
  bytes.clear();
  if (!isBinaryFormat(format))
    bytes.reserve(static_cast<std::size_t>(std::max(0L, log.records)) * bytesPerQso(format));
  if (format == "text") writeFixedColumnLog(log, bytes);
  else if (format == "zlo") writeZlog(log, false, bytes);
  else if (format == "zlox") writeZlog(log, true, bytes);
  else if (format == "lg8") writeLg8(log, bytes);
  else if (format == "all") writeZlogAll(log, bytes);
  else if (format == "jarl") writeJarlSheet(log, bytes);
  else if (format == "ctestwin") writeCtestwinText(log, bytes);
  else if (format == "cabrillo") writeCabrillo(log, bytes);
  else if (format == "adi") writeAdi(log, bytes);
  else writeAdx(log, bytes);
  return true;
}

bool generateFormatLog(std::string_view format, const LogShape& shape, std::string& bytes) {
  if (format == "text") {
    if (!isFormatName(format)) return false;
    bytes = generateLog(shape);
    return true;
  }
  const LogQsos log{shape.records, kOwnCall,
                    [&shape](const std::function<void(const GeneratedQso&)>& take) {
                      generateContest(shape, [&take](const ContestLine& line) {
                        if (line.comment.empty()) take(line.qso);
                      });
                    }};
  return writeFormatLog(format, log, bytes);
}

}  // namespace telvor::bench
