/*
 * Appends log text and file names to an HTML page. The two entry points call different decoders
 * but hand both the same appendHtmlAscii, so one set of escapes serves them.
 */
#include "reports/html_text.h"

#include "text/cp932_text.h"

namespace telvor {

namespace {

constexpr char32_t kControlPictures = 0x2400;
// Apart from the sum below: 0x2400 + 0x7F would be U+247F.
constexpr char32_t kDeletePicture = 0x2421;

// An ASCII byte as page text: markup as character references, controls as their pictures.
void appendHtmlAscii(std::string& out, unsigned char byte) {
  switch (byte) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    case 0x7F: appendUtf8(out, kDeletePicture); break;
    default:
      // A tab, 0x09, becomes U+2409.
      if (byte < 0x20) appendUtf8(out, kControlPictures + byte);
      else out.push_back(static_cast<char>(byte));
  }
}

}  // namespace

void appendHtmlText(std::string& page, std::string_view text) {
  appendCp932Text(page, text, appendHtmlAscii);
}

void appendHtmlFileName(std::string& page, std::string_view name) {
  appendFileNameText(page, name, appendHtmlAscii);
}

}  // namespace telvor
