// What the readers' corpus tests share: the corpus files, the fixed-column export's record
// lines (the QSOs every other format of the corpus must give back), and the checks that the
// ADIF-like readers' records match them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/log_record.h"

namespace telvor::support {

// The bytes of a file of the corpus (formats/allja1); empty when it cannot be read.
std::string corpusBytes(const std::string& name);

// The record lines of the corpus's fixed-column export (the narrow layout), without the header.
std::vector<std::string> exportRecordLines();

// A record line of a fixed-column log of the narrow layout, cut as the fixed-column reader cuts
// it, with its received RST and number as the line writes them.
struct ExportLine {
  QsoFields fields;
  std::string received;
  int month = 0;
  int day = 0;
};

// The record lines of a fixed-column log's bytes, cut; the header line is passed over.
std::vector<ExportLine> cutExport(const std::string& bytes);

// The six fields as one text, so that a mismatch shows them all.
std::string fieldsText(const QsoFields& fields);

// The error as one line, empty for none, so that a failed test shows it.
std::string errorText(const std::optional<InputError>& error);

// The text without the blanks around it.
std::string trimmed(std::string_view text);

// What a reader must make of a QSO: its fields, its date and its received exchange as the
// record holds them.
struct ReadQso {
  const char* time;
  const char* call;
  const char* band;
  const char* mode;
  QsoDate date;
  const char* exchange;
};

// The records are the one QSO expected.
void expectOnlyQso(const std::vector<LogRecord>& records, const ReadQso& expected);

// The corpus's ADIF or ADX file read by the reader gives 1000 records: the export's QSOs in
// order, then its FT4 and FT8 QSOs of a later day. Record i stands at line
// firstPlace + linesPerRecord * i.
void expectAdifCorpus(ReadLog reader, const std::string& name, Count firstPlace,
                      Count linesPerRecord);

}  // namespace telvor::support
