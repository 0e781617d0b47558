/*
 * Holds the tables behind the link menu and the helpers that turn a link into a URL. Both tables
 * are built on first use and returned by reference, so later calls share one copy. webLinks()
 * takes its last items from builtWithComponents(), in the same order. linkAddress() then finds
 * where an item leads, and mailtoUrl() joins an address and a subject after passing both through
 * percentEncode().
 */
#include "settings/WebLinks.h"

namespace klq {

const std::vector<Component>& builtWithComponents() {
  static const std::vector<Component> components = {
      {"Qt", "https://www.qt.io/"},
      {"QScintilla", "https://www.riverbankcomputing.com/software/qscintilla/"},
      {"zlib", "https://zlib.net/"},
      {"GoogleTest", "https://github.com/google/googletest"},
      {"Google Benchmark", "https://github.com/google/benchmark"},
  };
  return components;
}

const std::vector<WebLink>& webLinks() {
  using M = WebLink::Menu;
  static const std::vector<WebLink> links = [] {
    std::vector<WebLink> l = {
        {M::Sites, "XJQinWWW1", "Zyx Team site ->", false, Setting::TeamSiteAddress, ""},
        {M::Sites, "XJQinWWW3", "KLQ reference online ->", false, Setting::ReferenceSiteAddress, ""},
        {M::Sites, "XJQinWWW4", "KLQ Script Editor home ->", false, Setting::EditorSiteAddress, ""},
        {M::Top, "MailtoXJQ1", "Mail to \"Oakrest 3\" ->", true, Setting::TeamMailAddress, ""},
        {M::Top, "MailtoXJQ2", "Mail to author ->", true, Setting::AuthorMailAddress, ""},
    };
    // The four "Other links" items, then one more for the fifth component.
    static const char* const commands[] = {"RXLib1", "SynEdit1", "GifImage1", "ASPack1", "OtherLink5"};
    const auto& components = builtWithComponents();
    // The test on i gives a component beyond the fifth an empty command instead of reading past
    // the end of the array.
    for (std::size_t i = 0; i < components.size(); ++i)
      l.push_back({M::OtherLinks, i < 5 ? commands[i] : "", std::string(components[i].name) + " ->",
                   false, std::nullopt, components[i].address});
    return l;
  }();
  return links;
}

std::string linkAddress(const SettingsStore& settings, const WebLink& link) {
  // A link that has a setting does not fall back to its own address field when the value is
  // absent.
  if (link.setting) return settings.findString(*link.setting).value_or("");
  return link.address;
}

std::string percentEncode(std::string_view text, std::string_view keep) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // char may be signed, and a byte such as 0xC3 would then be negative and index outside hex
    // below. As unsigned bytes, "é" (C3 A9) becomes "%C3%A9".
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    // A zero byte is written as "%00" even if `keep` contains one.
    if (unreserved || (c != 0 && keep.find(ch) != std::string_view::npos)) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string mailtoUrl(std::string_view address, std::string_view subject) {
  return "mailto:" + percentEncode(address, "@+,") + "?subject=" + percentEncode(subject);
}

}  // namespace klq
