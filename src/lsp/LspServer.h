#pragma once
// The language server: JSON-RPC 2.0 messages of the Language Server Protocol 3.17 in,
// answers and notifications out. The framing is the caller's (MessageReader for the
// input, frame() for the output); the server sees one body at a time.
//
// What it knows comes from an LspKnowledge: the checker, the code page of scripts and
// the reference database with the fast insert list. Documents are held in the code page.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/FastInsertList.h"
#include "lsp/LspDocument.h"

namespace klq {
class CodePage;
}
namespace klq::syntax {
class ReferenceDatabase;
}
namespace klq::check {
class SyntaxChecker;
}

namespace klq::lsp {

struct LspKnowledge {
  const check::SyntaxChecker* checker = nullptr;
  const CodePage* page = nullptr;
  const syntax::ReferenceDatabase* db = nullptr;  // may be null: no hover, no list items
  // Lines of the list file that "<prefix>_HintList" names (the items' and options' counts).
  std::function<std::size_t(const std::string& prefix)> listLines;
  std::vector<FastInsertEntry> insertList;
};

// Error codes of the protocol.
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kInvalidRequestAfterShutdown = -32600;

// A body with its "Content-Length" header.
std::string frame(std::string_view body);

class LspServer {
 public:
  using Output = std::function<void(const std::string& body)>;

  // At most this many diagnostics go out per document (a garbage text can make millions).
  static constexpr std::size_t kMaxDiagnostics = 5000;
  // At most this many documents, of at most this many bytes together, are held at once;
  // a document beyond either is not served (the client is told once).
  static constexpr std::size_t kMaxDocuments = 1000;
  static constexpr std::size_t kMaxHeldBytes = std::size_t(512) << 20;

  LspServer(LspKnowledge knowledge, Output output);
  ~LspServer();

  // Handles one message body.
  void handle(std::string_view body);
  // A framing error reported by the reader: answered with a parse error.
  void malformed(const std::string& why);

  // After "exit": the process ends with exitCode().
  bool exited() const { return exited_; }
  int exitCode() const { return shutdown_ ? 0 : 1; }

  const LspDocument* document(const std::string& uri) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool exited_ = false;
  bool shutdown_ = false;
};

}  // namespace klq::lsp
