/*
 * Turns one JSON-RPC body at a time into work on the held documents and sends replies and
 * notifications through the output callback. handle() parses the body, tells requests from
 * notifications by their "id", and checks the session state before it dispatches: initialize comes
 * first, and after shutdown requests get only an error. Opening or changing a document updates the
 * document map, checks the bounds and then publishes fresh diagnostics; the language features look
 * documents up in that same map. The parameter helpers throw on a wrong shape, which becomes an
 * error reply for a request and silence for a notification.
 */
#include "lsp/LspServer.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "check/SyntaxChecker.h"
#include "editor/CodePage.h"
#include "lsp/LspFeatures.h"

namespace klq::lsp {

using json = nlohmann::json;

// The length counts bytes, not characters: a body of 17 bytes gives "Content-Length: 17", an empty
// line and then the body.
std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

namespace {

json errorObject(int code, const std::string& message) { return {{"code", code}, {"message", message}}; }

// A request's params member, or an empty object.
const json& paramsOf(const json& message) {
  // Static because a reference to it is returned and must outlive the call. Params given as an
  // array also end up here, so a method that needs a member then reports it as missing.
  static const json empty = json::object();
  const auto it = message.find("params");
  return it != message.end() && it->is_object() ? *it : empty;
}

// Carries the reason for unusable params from the helpers below up to handle(), which sends its
// text with kInvalidParams.
class BadParams : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const json& member(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) throw BadParams(std::string("\"") + name + "\" is missing");
  return *it;
}

std::string stringMember(const json& object, const char* name) {
  const json& v = member(object, name);
  if (!v.is_string()) throw BadParams(std::string("\"") + name + "\" is no string");
  return v.get<std::string>();
}

// Clamps instead of refusing: -3 gives 0, and a number above 2^40 gives 2^40, so position
// arithmetic starts from a bounded value. A fraction such as 1.5 or a string throws BadParams.
long numberMember(const json& object, const char* name) {
  const json& v = member(object, name);
  if (!v.is_number_integer() && !v.is_number_unsigned()) throw BadParams(std::string("\"") + name + "\" is no integer");
  const long long n = v.get<long long>();
  return n < 0 ? 0 : n > (1LL << 40) ? (1L << 40) : static_cast<long>(n);
}

Position positionMember(const json& object, const char* name) {
  const json& p = member(object, name);
  if (!p.is_object()) throw BadParams(std::string("\"") + name + "\" is no position");
  return {numberMember(p, "line"), numberMember(p, "character")};
}

std::string documentUri(const json& params) {
  const json& doc = member(params, "textDocument");
  if (!doc.is_object()) throw BadParams("\"textDocument\" is no object");
  return stringMember(doc, "uri");
}

json positionJson(Position p) { return {{"line", p.line}, {"character", p.character}}; }

}  // namespace

struct LspServer::Impl {
  LspKnowledge knowledge;
  Output output;
  LspFeatures features;
  bool initialized = false;
  PositionEncoding encoding = PositionEncoding::Utf16;
  std::map<std::string, LspDocument> documents;

  // The features get the member, not the parameter k, which has been moved from by then. Members
  // are built in declaration order, so knowledge must stay declared before features.
  Impl(LspKnowledge k, Output o) : knowledge(std::move(k)), output(std::move(o)), features(knowledge) {}

  // Invalid UTF-8 is replaced in the output, since the strict handler would make dump() throw and
  // the message would be lost.
  void send(const json& message) { output(message.dump(-1, ' ', false, json::error_handler_t::replace)); }
  void respond(const json& id, json result) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
  }
  void respondError(const json& id, int code, const std::string& message) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"error", errorObject(code, message)}});
  }
  void notify(const char* method, json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  // Chooses UTF-8 only when the client lists "utf-8", else UTF-16, which is the protocol's
  // default. A document takes the encoding when it is made, so this must be settled before the
  // first didOpen; handle() sees to that by dropping notifications until initialize has run.
  json initialize(const json& params) {
    encoding = PositionEncoding::Utf16;
    const auto general = params.find("capabilities");
    if (general != params.end() && general->is_object()) {
      const auto g = general->find("general");
      if (g != general->end() && g->is_object()) {
        const auto encodings = g->find("positionEncodings");
        if (encodings != g->end() && encodings->is_array())
          for (const json& e : *encodings)
            if (e.is_string() && e.get<std::string>() == "utf-8") encoding = PositionEncoding::Utf8;
      }
    }
    initialized = true;
    // Change kind 2 is incremental sync: the client may send edited ranges, which didChange()
    // applies.
    json capabilities = {
        {"positionEncoding", encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
    };
    features.addCapabilities(capabilities);
    return {{"capabilities", capabilities}, {"serverInfo", {{"name", "klq"}}}};
  }

  void publish(const std::string& uri, const LspDocument& doc) {
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", diagnostics(doc)}});
  }

  // Merges two lists by byte offset: what the checker finds and the characters the code page
  // lacks. The cap holds for the merged list, and the sink applies it too, so that a garbage text
  // cannot fill memory before the merge begins.
  json diagnostics(const LspDocument& doc) {
    struct Sink : check::DiagnosticSink {
      std::vector<check::Diagnostic> found;
      std::size_t dropped = 0;
      void diagnostic(const check::Diagnostic& d) override {
        if (found.size() < kMaxDiagnostics) found.push_back(d);
        else ++dropped;
      }
    } sink;
    knowledge.checker->check(doc.bytes(), sink);
    // The characters the code page cannot hold, merged in by place.
    json out = json::array();
    const auto& unknowns = doc.unknowns();
    std::size_t u = 0;
    const auto unknownJson = [&](std::size_t offset, char32_t cp) {
      const Position p = doc.positionOf(offset);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      return json{{"range", {{"start", positionJson(p)}, {"end", positionJson({p.line, p.character + doc.unitsAt(offset)})}}},
                  {"severity", 1},
                  {"source", "klq"},
                  {"message", std::string("character ") + code + " is not in the code page " + knowledge.page->name()}};
    };
    for (const check::Diagnostic& d : sink.found) {
      const std::size_t at = doc.lineStart(d.line - 1) + static_cast<std::size_t>(d.column - 1);
      // Each list is walked once, so both must be in ascending order for the merged result to be.
      // An unknown character at the same offset as a diagnostic comes after it.
      while (u < unknowns.size() && unknowns[u].first < at && out.size() < kMaxDiagnostics) {
        out.push_back(unknownJson(unknowns[u].first, unknowns[u].second));
        ++u;
      }
      if (out.size() >= kMaxDiagnostics) break;
      const Position start = doc.positionOf(at);
      Position end = start;
      // The range stops at the end of its line even when the diagnostic's length reaches further.
      // Its width is then summed byte by byte, because one code page byte can take more than one
      // unit in the client's encoding.
      const std::size_t stop = std::min(at + static_cast<std::size_t>(d.length), doc.lineEnd(d.line - 1));
      for (std::size_t i = at; i < stop; ++i) end.character += doc.unitsAt(i);
      out.push_back({{"range", {{"start", positionJson(start)}, {"end", positionJson(end)}}},
                     {"severity", d.severity == check::Severity::Error ? 1 : 2},
                     {"source", "klq"},
                     {"message", page().toUtf8(d.message)}});
    }
    // The unknown characters behind the last diagnostic, or all of them when the checker found
    // nothing.
    for (; u < unknowns.size() && out.size() < kMaxDiagnostics; ++u)
      out.push_back(unknownJson(unknowns[u].first, unknowns[u].second));
    return out;
  }

  const CodePage& page() const { return *knowledge.page; }

  // Counts the documents' code page bytes, not the UTF-8 the client sent. It is summed anew on
  // each call, so there is no running total to keep in step with edits.
  std::size_t heldBytes() const {
    std::size_t sum = 0;
    for (const auto& [uri, doc] : documents) sum += doc.bytes().size();
    return sum;
  }

  // Drops a document that takes the server past its bounds, and says so.
  bool withinBounds(const std::string& uri) {
    // Exactly 1000 documents still pass; the 1001st is erased again. Later changes to an erased
    // document find no entry and are ignored, so the message is not repeated. The empty
    // diagnostics list clears what the client still shows for it.
    if (documents.size() <= kMaxDocuments && heldBytes() <= kMaxHeldBytes) return true;
    documents.erase(uri);
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    notify("window/showMessage",
           {{"type", 1},
            {"message", "klq: \"" + uri + "\" is not served: more than " + std::to_string(kMaxDocuments) +
                            " documents or " + std::to_string(kMaxHeldBytes >> 20) + " MB open at once"}});
    return false;
  }

  void didOpen(const json& params) {
    const json& doc = member(params, "textDocument");
    if (!doc.is_object()) throw BadParams("\"textDocument\" is no object");
    const std::string uri = stringMember(doc, "uri");
    const std::string text = stringMember(doc, "text");
    auto it = documents.find(uri);
    // Opening a URI that is already held keeps its entry and replaces the whole text.
    if (it == documents.end()) it = documents.emplace(uri, LspDocument(page(), encoding)).first;
    it->second.setText(text);
    // On false the entry has been erased and the iterator is dead, so the document may be touched
    // only on true.
    if (withinBounds(uri)) publish(uri, it->second);
  }

  void didChange(const json& params) {
    const std::string uri = documentUri(params);
    const auto it = documents.find(uri);
    if (it == documents.end()) return;
    const json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams("\"contentChanges\" is no array");
    // The order matters: each range refers to the text as the changes before it left it. A change
    // without a range replaces the whole text. Diagnostics are published once, after the last
    // change.
    for (const json& change : changes) {
      if (!change.is_object()) continue;
      const std::string text = stringMember(change, "text");
      const auto range = change.find("range");
      if (range == change.end()) {
        it->second.setText(text);
      } else {
        if (!range->is_object()) throw BadParams("\"range\" is no object");
        it->second.replace(positionMember(*range, "start"), positionMember(*range, "end"), text);
      }
    }
    if (withinBounds(uri)) publish(uri, it->second);
  }

  void didClose(const json& params) {
    const std::string uri = documentUri(params);
    // Diagnostics outlive a closed document in the client until an empty list replaces them.
    // Nothing is sent for a URI that was not held.
    if (documents.erase(uri)) notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
  }

  // The pointer leads into the map and is good only until that document is erased.
  const LspDocument* findDocument(const json& params) {
    const auto it = documents.find(documentUri(params));
    return it == documents.end() ? nullptr : &it->second;
  }
};

LspServer::LspServer(LspKnowledge knowledge, Output output)
    : impl_(std::make_unique<Impl>(std::move(knowledge), std::move(output))) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
LspServer::~LspServer() = default;

const LspDocument* LspServer::document(const std::string& uri) const {
  const auto it = impl_->documents.find(uri);
  return it == impl_->documents.end() ? nullptr : &it->second;
}

// The id is null because no request could be read from the broken frame.
void LspServer::malformed(const std::string& why) {
  impl_->respondError(nullptr, kParseError, "malformed message: " + why);
}

void LspServer::handle(std::string_view body) {
  Impl& s = *impl_;
  // With exceptions off, a syntax error yields a discarded value instead of a throw.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    s.respondError(nullptr, kParseError, "the message is no JSON");
    return;
  }
  if (!message.is_object()) {
    s.respondError(nullptr, kInvalidRequest, "the message is no JSON object");
    return;
  }
  const auto idIt = message.find("id");
  // The mere presence of "id" makes a request, so an id of null is refused below and not taken for
  // a notification.
  const bool isRequest = idIt != message.end();
  json id = nullptr;
  if (isRequest) {
    if (!idIt->is_string() && !idIt->is_number_integer() && !idIt->is_number_unsigned()) {
      s.respondError(nullptr, kInvalidRequest, "\"id\" is neither number nor string");
      return;
    }
    id = *idIt;
  }
  const auto methodIt = message.find("method");
  if (methodIt == message.end() || !methodIt->is_string()) {
    // An answer to a request of ours (we send none) or no message at all.
    if (isRequest && message.find("result") == message.end() && message.find("error") == message.end())
      s.respondError(id, kInvalidRequest, "\"method\" is missing");
    return;
  }
  const std::string method = methodIt->get<std::string>();
  const json& params = paramsOf(message);

  // Checked before the session state, so that a client can end the server at any time. The exit
  // code is 0 only if shutdown came first.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  try {
    if (!s.initialized) {
      if (method == "initialize" && isRequest) {
        s.respond(id, s.initialize(params));
      } else if (isRequest) {
        s.respondError(id, kServerNotInitialized, "the server is not initialized");
      }
      return;  // notifications before initialize are dropped
    }
    if (shutdown_) {
      if (isRequest) s.respondError(id, kInvalidRequestAfterShutdown, "the server is shut down");
      return;
    }
    if (!isRequest) {
      if (method == "textDocument/didOpen") s.didOpen(params);
      else if (method == "textDocument/didChange") s.didChange(params);
      else if (method == "textDocument/didClose") s.didClose(params);
      return;  // "initialized" and the rest need nothing
    }
    if (method == "initialize") {
      s.respondError(id, kInvalidRequest, "the server is initialized already");
    } else if (method == "shutdown") {
      shutdown_ = true;
      s.respond(id, nullptr);
    } else if (std::optional<LspFeatures::Answer> answer = s.features.request(method, params, [&](const json& p) {
                 return s.findDocument(p);
               })) {
      // A raw result is spliced into the envelope as text, which saves parsing and dumping it
      // again; it must therefore be complete JSON already.
      if (answer->raw.empty()) s.respond(id, std::move(answer->value));
      else s.output(R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":)" + answer->raw + "}");
    } else {
      s.respondError(id, kMethodNotFound, "unknown method \"" + method + "\"");
    }
  } catch (const BadParams& e) {
    // JSON-RPC allows no reply to a notification, so its bad params are dropped without a word.
    if (isRequest) s.respondError(id, kInvalidParams, e.what());
  } catch (const json::exception& e) {
    if (isRequest) s.respondError(id, kInvalidParams, e.what());
  }
}

}  // namespace klq::lsp
