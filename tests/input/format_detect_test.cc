/*
 * Checks that a log's format is recognized from the first bytes of the file, its name and its
 * size, and that a format leads to its reader. Corpus files go all the way from recognition to the
 * count of QSOs read, while short made-up heads try the cases where formats resemble one another.
 * The last tests cover a format that needs name, size and head to agree, and the mapping between
 * formats, names and readers.
 */
#include "input/format_detect.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

// Hands over only the first kRecognitionHeadSize bytes but the size of the whole file, so
// recognition cannot lean on anything further down. The name is what follows the last slash;
// without a slash npos + 1 wraps to 0 and the path is kept whole.
LogFormat recognizeFile(const std::string& relative) {
  const std::string file = dataFile(relative);
  const std::string name = relative.substr(relative.rfind('/') + 1);
  return recognizeFormat(std::string_view(file).substr(0, kRecognitionHeadSize), name, file.size());
}

TEST(FormatDetect, EveryCorpusFileAndEveryFixedColumnLog) {
  struct Case {
    std::string file;
    LogFormat format;
    std::size_t qsos;  // read by the format's reader, where it has one
  };
  // The 0 beside fixedColumn is a filler that is not compared: readerFor gives no reader for that
  // format and the loop moves on.
  const Case cases[] = {
      {"formats/allja1/allja1-zlog-text.txt", LogFormat::fixedColumn, 0},
      {"formats/allja1/allja1.zlo", LogFormat::zlogBinary, 1000},
      {"formats/allja1/allja1.zlox", LogFormat::zlogBinaryX, 1000},
      {"formats/allja1/allja1.all", LogFormat::zlogAll, 776},
      {"formats/allja1/allja1-jarl.txt", LogFormat::jarlSheet, 1000},
      {"formats/allja1/allja1-ctestwin.txt", LogFormat::ctestwinText, 1000},
      {"formats/allja1/allja1.lg8", LogFormat::ctestwinBinary, 1000},
      {"formats/allja1/allja1.cbr", LogFormat::cabrillo, 1000},
      {"formats/allja1/allja1.adi", LogFormat::adi, 1000},
      {"formats/allja1/allja1.adx", LogFormat::adx, 1000},
      {"real-logs/allja1.txt", LogFormat::fixedColumn, 0},
      {"real-logs/zlox-export.txt", LogFormat::fixedColumn, 0},
      {"../../examples/contest.txt", LogFormat::fixedColumn, 0},
      {"../../examples/contest-wide.txt", LogFormat::fixedColumn, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recognizeFile(c.file), c.format) << c.file;
    const ReadLog reader = readerFor(c.format);
    if (reader == nullptr) continue;
    // Reads the file in full with the reader of the expected format, not the recognized one, so a
    // wrong recognition does not also upset the count.
    const Reading reading = readWith(reader, dataFile(c.file));
    EXPECT_FALSE(reading.error) << c.file << ": " << reading.error->reason;
    EXPECT_EQ(reading.records.size(), c.qsos) << c.file;
  }
}

TEST(FormatDetect, SmallHeads) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string fixedHeader =
      "mon day time  callsign      sent         rcvd      multi   MHz mode pts memo";
  struct Case {
    std::string head;
    LogFormat format;
  };
  // Near misses stand beside the real thing: an ADXX tag is not ADX, and "Worked many stations"
  // lacks the number of a CTESTWIN banner. Heads with zero bytes are given a length, since a plain
  // literal would end at the first zero. The CQsoData literal is split before its C because C is a
  // hex digit and would be drawn into the escape in front of it; 8 bytes and 8 letters make its
  // 16.
  const Case cases[] = {
      {bom + "zLog for Windows \r\n2017/06/04 09:00 QP3GES", LogFormat::zlogAll},
      {bom + "START-OF-LOG: 3.0\r\nCALLSIGN: JA1ZLO\r\n", LogFormat::cabrillo},
      {"CALLSIGN: JA1ZLO\nCONTEST: ALLJA1\n\nQSO: 14000 CW 2017-06-04 0000 JA1ZLO",
       LogFormat::cabrillo},
      {"start-of-log: 3.0\n", LogFormat::cabrillo},
      {"callsign: ja1zlo\n qso: 14000 cw 2017-06-04 0000 ja1zlo", LogFormat::cabrillo},
      // a QSO: line after free text is no Cabrillo
      {"ADIF export\nQSO: 1\n<EOH>\n", LogFormat::adi},
      {"<CALL:6>JA1ZLO<QSO_DATE:8:D>20170604<EOR>", LogFormat::adi},
      {"\r\n <call:06>JA1ZLO<eor>", LogFormat::adi},
      {"made by a logger\r\n<adif_ver:5>3.1.0<eoh>\r\n", LogFormat::adi},
      {"<?xml version=\"1.0\"?>\n<ADX>\n<HEADER>", LogFormat::adx},
      {"<?xml version=\"1.0\"?>\n<ADXX>", LogFormat::fixedColumn},
      {"DATE(JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n", LogFormat::jarlSheet},
      {"<SUMMARYSHEET VERSION=R2.1>\r\n<CALLSIGN>JA1ZLO</CALLSIGN>\r\n</SUMMARYSHEET>\r\n"
       "<LOGSHEET TYPE=ZLOG>\r\nDATE (JST) TIME   BAND MODE",
       LogFormat::jarlSheet},
      {fixedHeader + "\nDATE (JST) further down is no log sheet\n", LogFormat::fixedColumn},
      {"Worked 1 station\r\n\r\n   1  6/ 4 0900 QP3GES", LogFormat::ctestwinText},
      {"Worked many stations\n", LogFormat::fixedColumn},
      {std::string("ZLOX\x01\x00\x00\x00", 8), LogFormat::zlogBinaryX},
      {std::string("\x01\x00\xFF\xFF\x00\x00\x08\x00"
                   "CQsoData",
                   16),
       LogFormat::ctestwinBinary},
      // CP932 bytes and a lone "<" in a memo keep a fixed-column log what it is
      {fixedHeader + "\r\n  4  25 2110 JA2AAA      5910H        5920M           20    14  SSB 1   "
                     "%%OP1%% <\x83\x65\x83\x58\x83\x67>\r\n",
       LogFormat::fixedColumn},
      {"", LogFormat::fixedColumn},
      // What a format writes first decides, whatever its memos hold further down.
      {"zLog for Windows \r\n2017/06/04 09:00 QP3GES       599         599 26      -     -"
       "     14   CW   1  %%OP5%% <EOH>\r\n2017/06/04 09:01 QC1UUB\r\n",
       LogFormat::zlogAll},
      {fixedHeader + "\r\n  4  25 2110 JA2AAA      5910H        5920M           20    14  SSB 1   "
                     "<EOH>\r\n  4  25 2111 JA2AAB      5910H        5920M           20    14  "
                     "SSB 1   <eoh>\r\n",
       LogFormat::fixedColumn},
      {fixedHeader + "\r\n  4  25 2110 JA2AAA      5910H        5920M           20    14  SSB 1   "
                     "<EOH>\r\n",
       LogFormat::fixedColumn},
      {"Worked    7 stations\r\n\r\n   1  6/ 4 0900 QP3GES      14MHz   CW   599100110  <EOH>",
       LogFormat::ctestwinText},
      {"DATE(UTC) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n", LogFormat::jarlSheet},
      {"DATE (UTC),TIME,BAND,MODE,CALLSIGN,SENTNo,RCVDNo\n", LogFormat::jarlSheet},
      {"\n<LOGSHEET TYPE=ZLOG.ALL>\nzLog for Windows\n", LogFormat::jarlSheet},
      {"start-of-log: 3.0\nqso: 7000 cw 2017-06-04 0000 ja1zlo 599 10 ja1abc 599 11\n",
       LogFormat::cabrillo},
      {"callsign: JA1ZLO\nqso: 7000 cw 2017-06-04 0000 ja1zlo 599 10 ja1abc 599 11\n",
       LogFormat::cabrillo},
      // ADI: a header of free text, its <EOH> before the first field of a QSO
      {"N1MM Logger+ export\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:4>N1MM <EOH>\r\n", LogFormat::adi},
      {"exported\r\n<EOH>\r\n\r\n<CALL:6>JA1ZLO<EOR>\r\n", LogFormat::adi},
      {"a note <CALL:6>JA1ZLO <EOH>\n<CALL:6>JA1ZLO<EOR>", LogFormat::fixedColumn},
      {std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12), LogFormat::adx},
  };
  // The name log.txt keeps the .zlo name rule out of play, so the head has to decide. Its length
  // also serves as the file size, as if the head were the entire file.
  for (const Case& c : cases)
    EXPECT_EQ(recognizeFormat(c.head, "log.txt", c.head.size()), c.format) << c.head;
}

TEST(FormatDetect, ZloByNameAndSize) {
  const std::string head(256, '\0');
  EXPECT_EQ(recognizeFormat(head, "ja1zlo.ZLO", 512), LogFormat::zlogBinary);
  EXPECT_EQ(recognizeFormat(head, "ja1zlo.zLo", 256), LogFormat::zlogBinary);
  // cut short: still a .ZLO by its binary header, so that its reader names the record cut
  EXPECT_EQ(recognizeFormat(head, "ja1zlo.zlo", 300), LogFormat::zlogBinary);
  // The same name and size as in the check before, but a head of text: the name alone does not
  // make a .zlo.
  EXPECT_EQ(recognizeFormat(std::string(300, 'x'), "ja1zlo.zlo", 300), LogFormat::fixedColumn);
  // A size of 0 rules the binary format out even though name and head fit.
  EXPECT_EQ(recognizeFormat(head, "ja1zlo.zlo", 0), LogFormat::fixedColumn);
  EXPECT_EQ(recognizeFormat(head, "ja1zlo.txt", 512), LogFormat::fixedColumn);
  // The extension counts only with its dot, so a file called just zlo is not one.
  EXPECT_EQ(recognizeFormat(head, "zlo", 512), LogFormat::fixedColumn);
}

TEST(FormatDetect, NamesReadersAndBack) {
  // Written out by hand, so a format added to LogFormat needs a line here too; without one neither
  // loop below looks at it.
  const LogFormat formats[] = {
      LogFormat::fixedColumn,
      LogFormat::zlogBinary,
      LogFormat::zlogBinaryX,
      LogFormat::zlogAll,
      LogFormat::ctestwinBinary,
      LogFormat::ctestwinText,
      LogFormat::cabrillo,
      LogFormat::adi,
      LogFormat::adx,
      LogFormat::jarlSheet,
  };
  for (const LogFormat format : formats) {
    const std::string_view name = formatName(format);
    EXPECT_FALSE(name.empty());
    // The name must lead back to the same format, which also means that no two formats in the list
    // can share a name.
    EXPECT_EQ(formatByName(name), format) << name;
  }
  EXPECT_EQ(formatByName("text"), LogFormat::fixedColumn);
  EXPECT_EQ(formatByName("cabrillo"), LogFormat::cabrillo);
  // Names are matched by case, and a refused name gives an empty result rather than falling back
  // to the fixed-column format.
  EXPECT_FALSE(formatByName("CABRILLO"));
  EXPECT_FALSE(formatByName(""));
  // The corpus test relies on this null to skip reading the fixed-column files.
  EXPECT_EQ(readerFor(LogFormat::fixedColumn), nullptr);
  for (const LogFormat format : formats) {
    if (format == LogFormat::fixedColumn) continue;
    EXPECT_NE(readerFor(format), nullptr) << formatName(format);
  }
}

}  // namespace
}  // namespace telvor
