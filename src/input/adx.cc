#include "input/adx.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <string>

#include "input/adif.h"
#include "input/field_text.h"
#include "input/text_encoding.h"

namespace telvor {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The fields converted to CP932 where they hold more than ASCII.
constexpr AdifField kConvertedFields[] = {AdifField::call, AdifField::srxString, AdifField::srx};

// What the expat handlers share while one ADX file is read. The elements that matter stand
// at fixed depths: ADX (1), RECORDS (2), RECORD (3), its fields (4).
struct AdxReading {
  XML_Parser parser = nullptr;
  AdifReading adif;
  std::vector<LogRecord>* records = nullptr;
  LogInput* input = nullptr;
  int depth = 0;
  bool inRecords = false;
  bool inRecord = false;
  AdifField collecting = AdifField::none;
  Count recordLine = 0;
  Count qsos = 0;  // records ended so far
  // Kept from record to record, so that their room is reused.
  std::string text[kAdifFieldCount];
  bool present[kAdifFieldCount] = {};
  std::string converted[std::size(kConvertedFields)];
  Cp932Converter cp932;
  std::optional<InputError> error;

  Count line() const { return static_cast<Count>(XML_GetCurrentLineNumber(parser)); }

  // Set when the records, a field's text or an error did not get the memory they needed.
  bool outOfMemory = false;

  void stop(Count at, std::string reason) {
    error = InputError{"line " + std::to_string(at), std::move(reason)};
    XML_StopParser(parser, XML_FALSE);
  }

  void endRecord() {
    AdifFields fields;
    for (std::size_t i = 0; i < kAdifFieldCount; ++i)
      if (present[i]) fields.set(static_cast<AdifField>(i), text[i]);
    for (std::size_t i = 0; i < std::size(kConvertedFields); ++i) {
      const AdifField field = kConvertedFields[i];
      if (!fields.has(field) || isAscii(fields[field])) continue;
      convertToCp932(cp932, fields[field], converted[i]);
      fields.set(field, converted[i]);
    }
    adifRecord(fields, recordLine, adif, records->emplace_back());
    ++qsos;
    const XML_Index position = XML_GetCurrentByteIndex(parser);
    handOnPart(*input, *records, position > 0 ? static_cast<std::uint64_t>(position) : 0);
  }
};

void XMLCALL onText(void* data, const XML_Char* text, int length);

// The front of an element's name, enough to tell the names read here (up to 10 characters)
// from any other, without measuring a name however long it is.
std::string_view namePrefix(const XML_Char* name) {
  constexpr std::size_t kLongest = 11;
  std::size_t size = 0;
  while (size < kLongest && name[size] != '\0') ++size;
  return {name, size};
}

void startElement(AdxReading& reading, const XML_Char* element) {
  const std::string_view name = namePrefix(element);
  switch (++reading.depth) {
    case 1:
      if (!isNamed(name, "ADX")) reading.stop(reading.line(), "the root element is not <ADX>");
      break;
    case 2: reading.inRecords = isNamed(name, "RECORDS"); break;
    case 3:
      if (!reading.inRecords || !isNamed(name, "RECORD")) break;
      reading.inRecord = true;
      reading.recordLine = reading.line();
      std::fill(std::begin(reading.present), std::end(reading.present), false);
      break;
    case 4:
      if (!reading.inRecord) break;
      reading.collecting = adifFieldNamed(name);
      if (reading.collecting == AdifField::none) break;
      if (reading.present[static_cast<std::size_t>(reading.collecting)]) {
        reading.stop(reading.line(), "a second <" + std::string(name) + "> in the record");
        break;
      }
      reading.present[static_cast<std::size_t>(reading.collecting)] = true;
      reading.text[static_cast<std::size_t>(reading.collecting)].clear();
      // Text is taken only inside a field of the QSO: expat passes the blanks between the
      // elements and the fields left aside by without a call.
      XML_SetCharacterDataHandler(reading.parser, onText);
      break;
    default: break;
  }
}

void endElement(AdxReading& reading) {
  switch (reading.depth--) {
    case 2: reading.inRecords = false; break;
    case 3:
      if (!reading.inRecord) break;
      reading.inRecord = false;
      reading.endRecord();
      break;
    case 4:
      if (reading.collecting == AdifField::none) break;
      reading.collecting = AdifField::none;
      XML_SetCharacterDataHandler(reading.parser, nullptr);
      break;
    default: break;
  }
}

// Runs a handler's work. No exception may pass through expat: running out of memory stops the
// parser, and the reading throws it again once expat has returned.
template <typename Work>
void guarded(AdxReading& reading, Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    reading.outOfMemory = true;
    XML_StopParser(reading.parser, XML_FALSE);
  }
}

void XMLCALL onStart(void* data, const XML_Char* element, const XML_Char** /*attributes*/) {
  auto& reading = *static_cast<AdxReading*>(data);
  if (reading.error || reading.outOfMemory) return;
  guarded(reading, [&] { startElement(reading, element); });
}

void XMLCALL onEnd(void* data, const XML_Char* /*element*/) {
  auto& reading = *static_cast<AdxReading*>(data);
  if (reading.error || reading.outOfMemory) return;
  guarded(reading, [&] { endElement(reading); });
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& reading = *static_cast<AdxReading*>(data);
  if (reading.error || reading.outOfMemory || reading.depth != 4 ||
      reading.collecting == AdifField::none)
    return;
  guarded(reading, [&] {
    std::string& field = reading.text[static_cast<std::size_t>(reading.collecting)];
    if (field.size() + static_cast<std::size_t>(length) > kLongestLine) {
      reading.stop(reading.line(), "an element of the record is longer than " +
                                       std::to_string(kLongestLine) + " bytes");
      return;
    }
    field.append(text, static_cast<std::size_t>(length));
  });
}

struct ParserHandle {
  XML_Parser parser;
  explicit ParserHandle(XML_Parser made) : parser(made) {}
  ParserHandle(const ParserHandle&) = delete;
  ParserHandle& operator=(const ParserHandle&) = delete;
  ~ParserHandle() {
    if (parser != nullptr) XML_ParserFree(parser);
  }
};

}  // namespace

std::optional<InputError> readAdxFrom(LogInput& input, const ReadOptions& options,
                                      std::vector<LogRecord>& records) {
  // The encoding comes from the XML declaration (UTF-8 unless it says otherwise), but a UTF-16
  // byte order mark decides over a declaration that names another; the handlers get UTF-8
  // whatever it is.
  haveBytes(input, records, 2);
  const bool utf16 = input.rest.starts_with("\xFF\xFE") || input.rest.starts_with("\xFE\xFF");
  const ParserHandle handle(XML_ParserCreate(utf16 ? "UTF-16" : nullptr));
  if (handle.parser == nullptr) return InputError{"line 1", "no memory for the XML parser"};
  AdxReading reading;
  reading.parser = handle.parser;
  reading.adif.options = options;
  reading.records = &records;
  reading.input = &input;
  XML_SetUserData(handle.parser, &reading);
  XML_SetElementHandler(handle.parser, onStart, onEnd);

  // The file goes to the parser as it is read; expat takes a length of int, so a larger part
  // goes in pieces.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (;;) {
    const std::string_view part = input.rest;
    const bool lastPart = input.ended;
    std::size_t done = 0;
    do {
      const std::size_t piece = std::min(kPiece, part.size() - done);
      const bool last = lastPart && done + piece == part.size();
      const XML_Status status =
          XML_Parse(handle.parser, part.data() + done, static_cast<int>(piece), last ? 1 : 0);
      // Kept from the handlers, which expat runs, until expat has returned.
      if (reading.outOfMemory) throw std::bad_alloc();
      if (reading.error) return reading.error;
      if (status != XML_STATUS_OK) {
        const auto line = static_cast<Count>(XML_GetCurrentLineNumber(handle.parser));
        return InputError{"line " + std::to_string(line),
                          std::string(utf16 ? "malformed XML (UTF-16 by its byte order mark): "
                                            : "malformed XML: ") +
                              XML_ErrorString(XML_GetErrorCode(handle.parser))};
      }
      done += piece;
    } while (done < part.size());
    takeBytes(input, part.size());
    if (lastPart && reading.qsos == 0)
      return InputError{"line " + std::to_string(XML_GetCurrentLineNumber(handle.parser)),
                        "no QSO record (<RECORD>) in the log"};
    if (lastPart) return std::nullopt;
    fillInput(input, records, 1);
  }
}

std::optional<InputError> readAdx(std::string_view file, const ReadOptions& options,
                                  std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readAdxFrom(input, options, records);
}

bool looksLikeAdx(std::string_view head) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (head.substr(0, 3) == kByteOrderMark) head.remove_prefix(3);
  while (!head.empty() && (head.front() == ' ' || head.front() == '\t' || head.front() == '\r' ||
                           head.front() == '\n'))
    head.remove_prefix(1);
  if (head.substr(0, 5) != "<?xml") return false;
  for (std::size_t open = head.find('<'); open != std::string_view::npos;
       open = head.find('<', open + 1)) {
    if (!isNamed(head.substr(open + 1, 3), "ADX")) continue;
    const std::size_t after = open + 4;
    if (after >= head.size()) return true;  // the head ends inside the tag
    const char c = head[after];
    if (c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace telvor
