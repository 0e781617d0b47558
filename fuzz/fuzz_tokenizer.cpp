// Tokenizer, KLQ file form and code page conversion on arbitrary bytes.
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/KlqTokenizer.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Every line scans to its end; tokens tile the line up to its first zero byte.
  klq::TSynKLQSyn syn;
  for (const std::string& line : klq::splitLines(input)) {
    syn.SetLine(line, 1);
    int expected = 0;
    int guard = 0;
    while (!syn.GetEol()) {
      if (syn.GetTokenPos() != expected || syn.GetTokenLen() < 0) std::abort();
      if (syn.GetTokenLen() == 0 && syn.GetTokenID() != klq::tkRemark) std::abort();
      expected = syn.GetTokenPos() + syn.GetTokenLen();
      if (expected > int(line.size()) || ++guard > int(line.size()) * 2 + 4) std::abort();
      syn.Next();
    }
    if (syn.range() == klq::rsRemark) std::abort();
  }
  // The whole text at once, line breaks included.
  syn.ResetRange();
  syn.SetLine(input, 1);
  for (int guard = 0; !syn.GetEol(); syn.Next())
    if (++guard > int(size) * 2 + 4) std::abort();

  // The file form never keeps two spaces before a line feed, and ends in CR.
  const std::string klq = klq::ConvertToKlqText(input);
  if (klq.find("  \n") != std::string::npos) std::abort();
  if (!klq.empty() && klq.back() != '\r') std::abort();
  // Text as the editor hands it over reads back and saves to the same bytes.
  const std::string editorText = klq::joinLinesCrLf(klq::splitLines(input));
  const std::string saved = klq::ConvertToKlqText(editorText);
  if (editorText.find('\0') == std::string::npos &&
      klq::ConvertToKlqText(klq::joinLinesCrLf(klq::splitLines(saved))) != saved)
    std::abort();

  // Code pages: bytes survive the round trip; UTF-8 input never crashes the way back.
  std::string back;
  const klq::CodePage& page = klq::CodePage::standard();
  if (!page.fromUtf8(page.toUtf8(input), back) || back != input) std::abort();
  size_t bad = 0;
  if (!page.fromUtf8(input, back, &bad) && bad >= size) std::abort();
  return 0;
}
