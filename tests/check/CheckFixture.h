#pragma once
// A small reference database for the syntax check: receivers with own and common
// options (from item 1 on), a key shared by two items, triggers with options switched
// off, one instruction key and the begin word "XJQE".
#include <string>

#include "support/FixtureProgram.h"

namespace klq::test {

inline void writeCheckDatabase(const FixtureProgram& program) {
  program.config(
      "BegWord=Instruction0\n"
      "Instruction0=XJQE\n"
      "Receiver_HintList=Receivers.txt\n"
      "Receiver_IsOptions=yes\n"
      "Receiver_1stItemForCommonOptions=1\n"
      "Receiver0=!!DO#/#/#/#:P#;\n"
      "Receiver0_Option_HintList=DoOptions.txt\n"
      "Receiver0_Option0=P#;\n"
      "Receiver1=!!VR#:XXXX;\n"
      "Receiver1_Option_HintList=VrOptions.txt\n"
      "Receiver1_Option0=S#;\n"
      "Receiver2=!!VR$#$:XXXX;\n"
      "Receiver2_Option_HintList=Vr2Options.txt\n"
      "Receiver2_Option0=H#;\n"
      "Receiver3=!!IF:XXXX;\n"
      "Receiver3_Option_HintList=IfOptions.txt\n"
      "Receiver3_Option0=M^#^;\n"
      "Receiver3_Option1=K#;\n"  // beyond the lines of its list file: not an option
      "Receiver4=VR without its key\n"
      "Receiver_CommonOption_HintList=Common.txt\n"
      "Receiver_CommonOption0=Q#;\n"
      "Receiver_CommonOption1=x#;\n"
      "Trigger_HintList=Triggers.txt\n"
      "Trigger_IsOptions=NO\n"
      "Trigger0=!?FU#;\n"
      "Trigger0_Option_HintList=FuOptions.txt\n"
      "Trigger0_Option0=Z#;\n"
      "Trigger1=!$OB#;\n"
      "Instruction_HintList=Instructions.txt\n"
      "Instruction1=!#DC#;\n");
  program.syntaxFile("Receivers.txt", "Do\nVar\nVar too\nIf\nNo key\n");
  program.syntaxFile("DoOptions.txt", "P\n");
  program.syntaxFile("VrOptions.txt", "S\n");
  program.syntaxFile("Vr2Options.txt", "H\n");
  program.syntaxFile("IfOptions.txt", "M\n");
  program.syntaxFile("Common.txt", "Q\nx\n");
  program.syntaxFile("Triggers.txt", "Function\nObject\n");
  program.syntaxFile("FuOptions.txt", "Z\n");
  program.syntaxFile("Instructions.txt", "Begin\nDef\n");
}

}  // namespace klq::test
