/*
 * Lets a test run the loader against files in a program folder and then ask what it reported. The
 * test writes the base files, changes what it wants to examine, and passes the sink to the load.
 * Afterwards it reads the sink's lists, maps and counters, which keep everything from one load to
 * the next unless the test uses a new sink.
 */
#pragma once
// A small reference database and a sink that records what the loader shows.
#include <map>
#include <string>
#include <vector>

#include "support/FixtureProgram.h"
#include "syntax/SyntaxLoader.h"

namespace klq::test {

struct RecordingSink : syntax::LoadSink {
  std::vector<std::string> log;
  std::vector<std::string> boxes;
  // Each map keeps the last value reported for its key. A key that was never reported has no
  // entry, but reading it with [] adds an empty one, so use find or count to test for absence.
  std::map<int, std::string> counts, titles, formatTitles;
  std::map<int, bool> formatPresent;
  std::map<syntax::Kind, bool> optionsOn;
  std::vector<syntax::FormatMenuItem> formats;
  int beeps = 0;
  int pictureClears = 0;
  void logLine(const std::string& line) override { log.push_back(line); }
  void errorBox(const std::string& text) override { boxes.push_back(text); }
  void listCount(syntax::ListId l, const std::string& t) override { counts[l] = t; }
  void listTitle(syntax::ListId l, const std::string& t) override { titles[l] = t; }
  void formatLoaded(int f, bool present, const std::string& title) override {
    formatPresent[f] = present;
    formatTitles[f] = title;
  }
  // After a load this leaves just the entries listed since the last clear, in menu order.
  void formatsCleared() override { formats.clear(); }
  void formatListed(const syntax::FormatMenuItem& item) override { formats.push_back(item); }
  void kindOptions(syntax::Kind kind, bool present) override { optionsOn[kind] = present; }
  void beep() override { ++beeps; }
  void picturesCleared() override { ++pictureClears; }
  // True when some line ends with `tail` (the running counters left out).
  bool loggedEnding(const std::string& tail) const {
    // The length test has to come first: the subtraction is unsigned, so a line shorter than the
    // tail would wrap to a huge offset and compare would throw.
    for (const auto& l : log)
      if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
  }
  bool logged(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
};

// The complete database most tests start from; each test adds or changes lines.
inline const char* kBaseConfig =
    "Version=2.1\n"
    "Language=English\n"
    "DateOfRelease=01.01.2005\n"
    "Comment=Test base\n"
    "BegWord=Instruction0\n"
    "Instruction0=XJQE\n"
    "Descriptions=Descr.txt\n"
    "Links=Links.txt\n"
    "InsListIns=!!VR:XXXX;\\\\!!IF:M^#^;\n"
    "InsListCap=Variable\\\\Message\n"
    "Trigger_NumFlags=3\n"
    "Receiver_NumFlags=0\n"
    "Instruction_NumFlags=2\n"
    "Trigger_HintList=Triggers.txt\n"
    "Trigger_Caption=Triggers\n"
    "Trigger_IsOptions=YES\n"
    "Trigger0=!?FU#;\n"
    "Trigger0_Description=0;1\n"
    "Trigger0_Option_HintList=T0Opt.txt\n"
    "Trigger1=!?CM0;\n"
    "Trigger_CommonOption_HintList=TCommon.txt\n"
    "Trigger_CommonOption_Caption=Common\n"
    "Receiver_HintList=Receivers.txt\n"
    "Receiver_IsOptions=no\n"
    "Instruction_HintList=Instr.txt\n"
    "Format1_HintList=F1.txt\n"
    "Format1_Name=COLORS\n"
    "Format1_Caption=Colors\n"
    "Format2_HintList=Missing.txt\n"
    "Format3_HintList=F3.txt\n"
    "Format3_Caption=Sizes\n";

// Writes the base database; `config` replaces KLQ.CFG when given.
inline void writeBase(const FixtureProgram& p, const std::string& config = kBaseConfig) {
  p.config(config);
  p.syntaxFile("Descr.txt", "First line.\\\\\nSecond line.\nThird line.\n");
  // The leading number is a description line, counted from 0.
  p.syntaxFile("Links.txt", "0_LinkImages=a.bmp\n1_LinkFormats=[COLORS]\n");
  p.syntaxFile("Triggers.txt", "FU - function\nCM - click\n");
  p.syntaxFile("T0Opt.txt", "opt a\nopt b\n");
  p.syntaxFile("TCommon.txt", "common\n");
  p.syntaxFile("Receivers.txt", "VR\n");
  p.syntaxFile("Instr.txt", "XJQE\n");
  p.syntaxFile("F1.txt", "red\ngreen\n");
  p.syntaxFile("F3.txt", "big\n");
}

}  // namespace klq::test
