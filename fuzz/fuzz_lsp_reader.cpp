// The language server's message reader on arbitrary bytes, fed in pieces of the size
// the first byte chooses: every body it hands out fits the limit, and the server takes
// whatever body comes.
#include "lsp/MessageReader.h"
#include "lsp/LspServer.h"
#include "check/SyntaxChecker.h"
#include "editor/CodePage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const klq::check::SyntaxChecker checker;
  klq::lsp::LspKnowledge knowledge;
  knowledge.checker = &checker;
  knowledge.page = &klq::CodePage::standard();
  klq::lsp::LspServer server(knowledge, [](const std::string&) {});
  // Start initialized, so that the documents' paths are reached too.
  server.handle(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");

  klq::lsp::MessageReader reader;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t step = size > 0 ? 1 + data[0] % 64 : 1;
  for (std::size_t i = 0; i < bytes.size(); i += step) {
    reader.feed(bytes.substr(i, step));
    for (auto r = reader.next(); r != klq::lsp::MessageReader::Result::None; r = reader.next()) {
      if (r == klq::lsp::MessageReader::Result::Message) {
        if (reader.body().size() > klq::lsp::MessageReader::kMaxBody) std::abort();
        server.handle(reader.body());
      } else {
        server.malformed(reader.error());
      }
      if (server.exited()) return 0;
    }
  }
  return 0;
}
