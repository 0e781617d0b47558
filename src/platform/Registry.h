#pragma once
// The settings registry: a text file in the registry editor's export form
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Brightfold\KLQ_SE]
//   "Version"="1.0.0"
//   "WritePoweredBy"=dword:00000001
//
// Keys exist or not (an empty [key] section is a key, and so is every key above one);
// key paths and value names match ignoring ASCII case. Strings use \\ and \" escapes.
// A key path may name its root ("HKEY_CLASSES_ROOT\..."); without one it lies below
// HKEY_LOCAL_MACHINE, and a leading backslash is allowed ("\SOFTWARE\...").
//
// Every read sees the file as it is now: the parsed content is kept and the file parsed
// again only when its identity, size or times changed (one stat per read). Every write takes an exclusive lock on a
// lock file beside it, re-reads the file, changes one thing and replaces the file
// atomically, so two objects or two processes never lose each other's writes.
// A process may hold its writes (holdWrites): they are then kept in memory, seen by its
// own reads, and applied at flush() to the file as it is then, under the lock, so that
// what another process wrote meanwhile stays.
// The file is read under the configuration file limit (kConfigFileLimit); a larger one
// is reported and never replaced.
// A file that is not in this form reads as empty; it is renamed aside to
// "<file>.damaged-<timestamp>" (never overwritten) and reported once on standard error.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"

namespace klq {

struct RegistryValue {
  enum class Type { String, Dword, Other, Comment };
  Type type = Type::String;
  std::string name;  // "" is the key's default value ("@")
  std::string text;  // String
  std::uint32_t dword = 0;
  std::string raw;   // Other and Comment: the lines as they stand in the file
};

struct RegistryKey {
  std::string path;  // full path with its root (normalizeRegistryPath form), as first written
  std::vector<RegistryValue> values;

  // The value of that name (ignoring ASCII case), comments aside; nullptr when absent.
  const RegistryValue* find(std::string_view name) const;
  RegistryValue* find(std::string_view name);

  // Lower-case name -> position in `values`, so that a key of thousands of values is
  // read and parsed in linear time; rebuilt when the values were added or removed.
  mutable std::unordered_map<std::string, std::size_t> valueIndex{};
  mutable std::size_t indexedValues = static_cast<std::size_t>(-1);
};

// The parsed content of a registry file.
class RegistryData {
 public:
  std::vector<RegistryKey> keys;

  // The key's section, or nullptr. `path` as accepted by Registry.
  const RegistryKey* findKey(std::string_view path) const;
  RegistryKey* findKey(std::string_view path);
  // A section of its own, or any section below it.
  bool keyExists(std::string_view path) const;
  const RegistryValue* findValue(std::string_view path, std::string_view name) const;
  // Names of the immediate subkeys, each once, in file order.
  std::vector<std::string> subkeys(std::string_view path) const;

  RegistryKey& createKey(std::string_view path);
  // Sets a value (adding the key when missing); false when nothing changed.
  bool setValue(std::string_view path, RegistryValue value);
  bool deleteValue(std::string_view path, std::string_view name);
  // Removes the key and everything below it.
  bool deleteKey(std::string_view path);

  // The file's text. writeText hands it to `sink` in pieces instead (false when the sink
  // refused one): a value of many MB goes out as it is stored, without a copy.
  std::string toText() const;
  bool writeText(const ByteSink& sink) const;

 private:
  // Lower-case path -> position in `keys`; rebuilt when keys were added or removed.
  // Keys are added and removed through the methods above.
  mutable std::unordered_map<std::string, std::size_t> keyIndex_;
  mutable std::size_t indexedKeys_ = static_cast<std::size_t>(-1);
  std::size_t keyPosition(const std::string& normalized) const;
};

// Parses registry file text (8-bit; a UTF-16LE file whose characters all fit in one
// byte is read too). False, with a message saying which line is wrong, when the text
// is not in the registry file form; `out` is then empty. An empty text is an empty
// registry.
bool parseRegistryText(std::string_view text, RegistryData& out, std::string* error = nullptr);
// The same, taking the text over: a value of many MB that makes up most of it keeps the
// text's storage instead of a copy.
bool parseOwnedRegistryText(std::string text, RegistryData& out, std::string* error = nullptr);

// "HKEY_LOCAL_MACHINE\A\B" from "\A\B", "A\\B\", "hkey_local_machine\A\B" keeps the
// given spelling of the components; "" for an empty path.
std::string normalizeRegistryPath(std::string_view path);

class Registry {
 public:
  // `file` is the registry file; "" means defaultPath().
  explicit Registry(std::string file = {});
  // $XDG_CONFIG_HOME/klq-se/registry.reg (~/.config when the variable is unset).
  static std::string defaultPath();
  const std::string& file() const { return file_; }

  bool keyExists(std::string_view path) const;
  // True when the key exists afterwards; with `create` a missing key is added.
  bool openKey(std::string_view path, bool create);
  std::vector<std::string> subkeys(std::string_view path) const;

  // Any type.
  bool valueExists(std::string_view path, std::string_view name) const;
  // A value of another type reads as absent.
  std::optional<std::string> readString(std::string_view path, std::string_view name) const;
  std::optional<std::int32_t> readInt32(std::string_view path, std::string_view name) const;
  // Non-zero is true.
  std::optional<bool> readBool(std::string_view path, std::string_view name) const;

  // Each write creates the key when missing. False when the file cannot be written
  // or the value cannot be stored (a string holding a line break).
  bool writeString(std::string_view path, std::string_view name, std::string_view value);
  bool writeInt32(std::string_view path, std::string_view name, std::int32_t value);
  bool writeBool(std::string_view path, std::string_view name, bool value);
  bool deleteValue(std::string_view path, std::string_view name);
  bool deleteKey(std::string_view path);

  // The file as it is now (empty when missing or damaged).
  RegistryData load() const;
  // The same without a copy: the parsed content shared until the file changes.
  std::shared_ptr<const RegistryData> snapshot() const;

  // Several changes under one lock and one replacement of the file: `change` edits
  // the current content and returns whether it changed anything.
  bool update(const std::function<bool(RegistryData&)>& change);

  // While held, writes change only what this object reads; flush() writes them all with
  // one replacement of the file (nothing when nothing changed). Ending the hold flushes.
  // False when the file could not be written (the writes stay held for the next flush).
  void holdWrites();
  bool endHold();
  bool flush();
  bool holdingWrites() const;

  // For a program that only reads the settings (the command line): it never writes,
  // locks or moves the file (a damaged one is reported and left as it is).
  void setReadOnly() { readOnly_ = true; }

 private:
  template <class Change>
  bool modify(Change&& change);
  // Under the lock: replaces the file with `data` and keeps it as the parsed content.
  bool writeAndKeep(RegistryData data);

  struct Cache;

  std::string file_;
  std::shared_ptr<Cache> cache_;
  bool readOnly_ = false;
};

}  // namespace klq
