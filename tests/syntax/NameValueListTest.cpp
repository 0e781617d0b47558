#include "syntax/NameValueList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/Text.h"

using klq::syntax::NameValueList;

namespace {

// The rules written the slow way: a front-to-back scan on every call.
struct PlainList {
  std::vector<std::string> lines;
  bool sorted = false;

  long indexOf(const std::string& key) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      size_t eq = lines[i].find('=');
      if (eq != std::string::npos && klq::equalsIgnoreCase(lines[i].substr(0, eq), key))
        return static_cast<long>(i);
    }
    return -1;
  }
  std::string value(const std::string& key) const {
    long i = indexOf(key);
    return i < 0 ? "" : lines[i].substr(lines[i].find('=') + 1);
  }
  void set(const std::string& key, const std::string& value) {
    long i = indexOf(key);
    if (value.empty()) {
      if (i >= 0) lines.erase(lines.begin() + i);
      return;
    }
    std::string name = i >= 0 ? lines[i].substr(0, lines[i].find('=')) : key;
    std::string line = name + "=" + value;
    if (!sorted) {
      if (i >= 0) lines[i] = line; else lines.push_back(line);
      return;
    }
    if (i >= 0) lines.erase(lines.begin() + i);
    size_t at = 0;
    while (at < lines.size() && klq::compareIgnoreCase(lines[at], line) <= 0) ++at;
    lines.insert(lines.begin() + at, line);
  }
  void sort() {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
      return klq::compareIgnoreCase(a, b) < 0;
    });
    sorted = true;
  }
};

TEST(NameValueList, LookupRules) {
  NameValueList list({"Version =x", "version=1", "NoEquals", "a=", "A=2", "B==c", "=empty name",
                      "Version=3"});
  struct Case {
    const char* key;
    const char* value;
    long index;
  } cases[] = {
      {"Version", "1", 1},       // "Version " (with blank) is another name
      {"VERSION", "1", 1},       // letter case ignored
      {"Version ", "x", 0},      // no trimming
      {"a", "", 3},              // first line wins even when its value is empty
      {"B", "=c", 5},            // value is everything after the first '='
      {"NoEquals", "", -1},      // a line without '=' has no name
      {"missing", "", -1},
      {"", "empty name", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list.value(c.key), c.value) << c.key;
    EXPECT_EQ(list.indexOf(c.key), c.index) << c.key;
  }
  EXPECT_FALSE(list.has("a"));
  EXPECT_TRUE(list.has("b"));
}

TEST(NameValueList, SetReplacesAddsAndRemoves) {
  NameValueList list({"Key=1", "other=2", "KEY=3"});
  list.set("key", "9");  // replaces the first match, keeping its spelling
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"Key=9", "other=2", "KEY=3"}));
  list.set("new", "x");  // appended in file-order mode
  EXPECT_EQ(list.lines().back(), "new=x");
  list.set("KEY", "");  // removes the first match only; the next one shows through
  EXPECT_EQ(list.value("key"), "3");
  list.set("absent", "");
  EXPECT_EQ(list.size(), 3u);
}

TEST(NameValueList, SortIsStableAndSetInsertsAtSortedPlace) {
  NameValueList list({"b=1", "A=2", "a=2", "C=0", "a=1"});
  list.sort();
  // "A=2" and "a=2" compare equal and keep their file order.
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"a=1", "A=2", "a=2", "b=1", "C=0"}));
  EXPECT_EQ(list.value("a"), "1");  // the line that sorts first wins
  list.set("a", "3");               // moves: old line removed, new at its sorted place
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"A=2", "a=2", "a=3", "b=1", "C=0"}));
  EXPECT_EQ(list.value("A"), "2");
  list.set("bb", "0");
  EXPECT_EQ(list.line(4), "bb=0");
  list.setFileOrderMode();
  list.set("aa", "1");
  EXPECT_EQ(list.lines().back(), "aa=1");
}

TEST(NameValueList, IndexAgreesWithPlainScanOnRandomLists) {
  std::mt19937 rng(12345);
  const std::vector<std::string> names = {"a", "A", "b", "B", "ab", "aB", "a b", "", "x=y"};
  const std::vector<std::string> values = {"", "", "1", "2", "=", "z", "Q"};
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> start;
    int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      if (rng() % 6 == 0)
        start.push_back("no name " + pick(names));
      else
        start.push_back(pick(names) + "=" + pick(values));
    }
    NameValueList list(start);
    PlainList plain{start};
    for (int op = 0; op < 40; ++op) {
      switch (rng() % 6) {
        case 0: list.sort(); plain.sort(); break;
        case 1: list.setFileOrderMode(); plain.sorted = false; break;
        default: {
          std::string k = pick(names), v = pick(values);
          list.set(k, v);
          plain.set(k, v);
        }
      }
      ASSERT_EQ(list.lines(), plain.lines) << "round " << round << " op " << op;
      for (const auto& k : names) {
        ASSERT_EQ(list.indexOf(k), plain.indexOf(k)) << k;
        ASSERT_EQ(list.value(k), plain.value(k)) << k;
      }
    }
  }
}

}  // namespace
