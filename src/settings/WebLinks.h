#pragma once
// The web and mail links of the "?" menu and the components the program is built with.
//
// The team's and the author's addresses are settings values with no built-in address:
// a link whose value is empty or absent says so instead of opening anything. The
// component pages are the real projects' own pages.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"

namespace klq {

// A library or tool the program is built or tested with.
struct Component {
  const char* name;     // "Qt"
  const char* address;  // its web page
};
// Qt, QScintilla, zlib, GoogleTest, Google Benchmark.
const std::vector<Component>& builtWithComponents();

// One link item of the "?" menu.
struct WebLink {
  enum class Menu { Sites, Top, OtherLinks };
  Menu menu;                   // the "Oakrest 3" in WWW submenu, the menu itself, Other links
  const char* command;         // control name; "" for an item without a command of its own
  std::string caption;         // fixed text
  bool mail;                   // a mail address rather than a web page
  std::optional<Setting> setting;  // where the address is kept (team and author links)
  const char* address;         // the fixed address of a component link
};
// In menu order: three sites, two mail links, then one item per component.
const std::vector<WebLink>& webLinks();

// The link's address: its setting's value ("" when absent) or its fixed address.
std::string linkAddress(const SettingsStore& settings, const WebLink& link);

// Percent-encodes every byte except the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~"); `keep` names more characters to leave as
// they are. UTF-8 text is encoded byte by byte.
std::string percentEncode(std::string_view text, std::string_view keep = {});

// "mailto:" + address + "?subject=" + the subject encoded as a query value, so that
// "&", "#", "?" and blanks in the subject stay part of it. The address is encoded too
// (keeping "@", "+" and ","), so it can add no header of its own.
std::string mailtoUrl(std::string_view address, std::string_view subject);

}  // namespace klq
