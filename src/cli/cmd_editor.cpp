// klq tokens [--count] FILE   the tokens of each line of a script, as the editor colours them
//                            (line, byte position from 0, kind, token bytes; tab-separated)
// klq to-klq IN OUT          the KLQ file form of a script (either may be "-")
#include "cli/Command.h"
#include "editor/KlqFile.h"
#include "editor/KlqTokenizer.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <array>
#include <iostream>
#include <optional>

namespace {

using klq::cli::Args;
using klq::cli::fail;

int runTokens(const Args& given) {
  Args args = given;
  const bool count = klq::cli::takeFlag(args, "--count");
  if (args.size() != 1) return fail("usage: klq tokens [--count] FILE");
  std::string error;
  klq::TSynKLQSyn syn;
  std::array<long long, klq::kTokenKindCount> counts{};
  std::string out;
  int number = 0;
  // The file streams through in blocks; lines are views into them.
  auto eachLine = [&](std::string_view line) {
    ++number;
    syn.SetLine(line, number);
    while (!syn.GetEol()) {
      if (count) {
        ++counts[syn.GetTokenID()];
      } else {
        out += std::to_string(number);
        out += '\t';
        out += std::to_string(syn.GetTokenPos());
        out += '\t';
        out += klq::tokenKindName(syn.GetTokenID());
        out += '\t';
        out += syn.GetToken();
        out += '\n';
        if (out.size() > (1 << 16)) {
          std::cout << out;
          out.clear();
        }
      }
      syn.Next();
    }
    ++counts[klq::tkNull];
  };
  klq::LineAssembler lines;
  if (!klq::cli::streamScriptInput(args[0], [&](std::string_view block) {
        lines.feed(block, eachLine);
        return true;
      }, error)) {
    return fail(error);
  }
  lines.finish(eachLine);
  if (count)
    for (int k = 0; k < klq::kTokenKindCount; ++k)
      out += std::string(klq::tokenKindName(klq::TtkTokenKind(k))) + " " + std::to_string(counts[k]) + "\n";
  std::cout << out;
  return 0;
}

int runToKlq(const Args& args) {
  if (args.size() != 2) return fail("usage: klq to-klq IN OUT");
  std::string error;
  // The script streams through and the KLQ form goes out as it is made.
  auto produce = [&](const klq::ByteSink& sink, std::string*) {
    bool ok = true;
    klq::KlqFormWriter writer([&](std::string_view piece) { ok = ok && sink(piece); });
    if (!klq::cli::streamScriptInput(args[0], [&](std::string_view block) {
          writer.feedFileBytes(block);
          return ok;
        }, error)) {
      return false;
    }
    writer.finish();
    return ok;
  };
  if (args[1] == "-") {
    const bool ok = produce([](std::string_view piece) {
      std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(std::cout);
    }, nullptr);
    if (!ok && !error.empty()) return fail(error);
    return 0;  // a failed output is reported by the caller
  }
  std::string writeError;
  if (!klq::writeFileAtomic(args[1], produce, &writeError)) {
    if (!error.empty()) return fail(error);  // the input was refused: nothing written
    return fail("cannot write \"" + args[1] + "\": " + writeError);
  }
  return 0;
}

klq::cli::Registration tokensReg{"tokens", "[--count] FILE", &runTokens};
klq::cli::Registration toKlqReg{"to-klq", "IN OUT", &runToKlq};

}  // namespace
