#pragma once
// The language features over an open document: completion, hover, semantic tokens,
// document symbols and folding ranges. Internal to the server.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/LspDocument.h"
#include "lsp/LspServer.h"

namespace klq::lsp {

class LspFeatures {
 public:
  using FindDocument = std::function<const LspDocument*(const nlohmann::json& params)>;

  explicit LspFeatures(const LspKnowledge& knowledge);
  ~LspFeatures();

  // Adds the features' entries to the server's capabilities.
  void addCapabilities(nlohmann::json& capabilities) const;
  // A request's result: `value`, or when `raw` is not empty, that JSON text as it stands
  // (large results written without building a JSON tree).
  struct Answer {
    nlohmann::json value;
    std::string raw;
  };
  // The result of a request, or nullopt when the method is none of the features'.
  // Throws nlohmann::json::exception on params of the wrong shape.
  std::optional<Answer> request(const std::string& method, const nlohmann::json& params,
                                        const FindDocument& find) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace klq::lsp
