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
#include <iterator>
#include <optional>

namespace {

using klq::cli::Args;
using klq::cli::fail;

std::optional<std::string> readInput(const std::string& path, std::string& error) {
  if (path == "-") {
    std::string data((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      error = "cannot read standard input";
      return std::nullopt;
    }
    return data;
  }
  std::string why;
  auto data = klq::readFile(path, &why);
  if (!data) error = "cannot read \"" + path + "\": " + why;
  return data;
}

int runTokens(const Args& given) {
  Args args = given;
  const bool count = klq::cli::takeFlag(args, "--count");
  if (args.size() != 1) return fail("usage: klq tokens [--count] FILE");
  std::string error;
  auto data = readInput(args[0], error);
  if (!data) return fail(error);

  klq::TSynKLQSyn syn;
  std::array<long long, klq::kTokenKindCount> counts{};
  std::string out;
  int number = 0;
  for (const std::string& line : klq::splitLines(*data)) {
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
  }
  if (count)
    for (int k = 0; k < klq::kTokenKindCount; ++k)
      out += std::string(klq::tokenKindName(klq::TtkTokenKind(k))) + " " + std::to_string(counts[k]) + "\n";
  std::cout << out;
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write standard output");
}

int runToKlq(const Args& args) {
  if (args.size() != 2) return fail("usage: klq to-klq IN OUT");
  std::string error;
  auto data = readInput(args[0], error);
  if (!data) return fail(error);
  std::string text;
  text.reserve(data->size() + data->size() / 16 + 2);
  for (const std::string& line : klq::splitLines(*data)) {
    text += line;
    text += "\r\n";
  }
  const std::string klqText = klq::ConvertToKlqText(text);
  if (args[1] == "-") {
    std::cout.write(klqText.data(), static_cast<std::streamsize>(klqText.size()));
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write standard output");
  }
  if (!klq::writeFileAtomic(args[1], klqText, &error))
    return fail("cannot write \"" + args[1] + "\": " + error);
  return 0;
}

klq::cli::Registration tokensReg{"tokens", "[--count] FILE", &runTokens};
klq::cli::Registration toKlqReg{"to-klq", "IN OUT", &runToKlq};

}  // namespace
