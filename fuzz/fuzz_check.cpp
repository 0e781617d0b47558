// The syntax check on arbitrary bytes: every diagnostic lies inside its line and they
// come in order; the same lines with other line breaks give the same diagnostics.
#include "check/SyntaxChecker.h"
#include "platform/Text.h"
#include "syntax/ReferenceDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds one checker over a tiny reference database and runs it on each input. The database and
// checker are static, so they are made on the first input and reused. A broken rule ends in
// abort(), which the fuzzer records as a crash.
const klq::check::SyntaxChecker& checker() {
  static const klq::syntax::ReferenceDatabase db = [] {
    klq::syntax::ReferenceDatabase d;
    d.syntaxValues.assign({"Receiver_IsOptions=YES", "Receiver_1stItemForCommonOptions=1", "Receiver0=!!VR:S;",
                           "Receiver0_Option0=S", "Receiver1=!!IF:M;", "Receiver1_Option0=M",
                           "Receiver_CommonOption0=Q", "Trigger0=!?FU;", "Trigger1=!$OB;", "Instruction0=!#DC;"});
    return d;
  }();
  // Gives the number of entries under a prefix and must match the list above: Receiver0 and
  // Receiver1 make 2, and each "...Option" prefix has only its entry 0.
  static const klq::check::SyntaxChecker c(db, [](const std::string& prefix) -> std::size_t {
    if (prefix == "Receiver" || prefix == "Trigger") return 2;
    return prefix == "Instruction" || prefix.ends_with("Option") ? 1 : 0;
  });
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = klq::splitLines(input);
  const auto all = checker().check(input);
  long lastLine = 0, lastColumn = 0;
  int lastProblem = -1;
  for (const auto& d : all) {
    if (d.line < 1 || d.line > long(lines.size()) || d.column < 1 || d.length < 1) std::abort();
    // Columns count from 1: in a line of 3 bytes, column 2 with length 2 ends at 3 and passes,
    // length 3 ends at 4 and aborts.
    if (d.column + d.length - 1 > long(lines[size_t(d.line - 1)].size())) std::abort();
    const int problem = int(d.problem);
    // The order by line, column and problem is strict, so a repeated diagnostic aborts too.
    if (d.line < lastLine || (d.line == lastLine && (d.column < lastColumn ||
                                                     (d.column == lastColumn && problem <= lastProblem))))
      std::abort();
    lastLine = d.line;
    lastColumn = d.column;
    lastProblem = problem;
    if (d.message.empty()) std::abort();
  }
  if (checker().check(klq::joinLinesCrLf(lines)) != all) std::abort();
  return 0;
}
