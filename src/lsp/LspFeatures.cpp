#include "lsp/LspFeatures.h"

namespace klq::lsp {

using json = nlohmann::json;

struct LspFeatures::Data {
  const LspKnowledge& knowledge;
};

LspFeatures::LspFeatures(const LspKnowledge& knowledge) : data_(new Data{knowledge}) {}
LspFeatures::~LspFeatures() = default;

void LspFeatures::addCapabilities(json&) const {}

std::optional<json> LspFeatures::request(const std::string&, const json&, const FindDocument&) const {
  return std::nullopt;
}

}  // namespace klq::lsp
