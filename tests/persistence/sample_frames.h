// The small frame of the frame-file tests and its file, checked by hand.
#pragma once

#include <string>
#include <vector>

#include "model/frame_model.h"

namespace kestrel {

// Two joints, one member with one load, one auxiliary record.
inline FrameModel SmallFrame() {
  FrameModel frame;
  frame.JointCount = 2;
  frame.MemberCount = 1;
  frame.DofCount = 6;
  // Follows the three counts, which give the tables their size, and precedes the writes into them.
  ResetFrameStorage(frame);
  frame.SupportedJointCount = 2;
  frame.SupportRestraintCount = 4;
  frame.FreeDofCount = 2;
  frame.ElasticModulus = 29e6;
  frame.Project = {"Test Portal", "Main Street", "P-01",
                   "ENG",         "1995-01-05",  "KESTREL STRUCTURAL ENGINEERING",
                   "FRAME A"};
  frame.JointX[2] = 12.5f;
  // Numbers 1 to 3 belong to joint 1 and 5 is the second of joint 2. That makes four restraints,
  // so 4 and 6 stay free, and these two carry the loads.
  for (int d : {1, 2, 3, 5}) frame.DofRestrained[d] = 1;
  frame.DofLoad[4] = 10;
  frame.DofLoad[6] = -2.5f;
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  frame.MemberArea[1] = 20;
  frame.MemberInertia[1] = 400;
  frame.MemberLoadCount[1] = 1;
  frame.MemberLoads[1][1] = {2, -1.5f, 0, 12.5f};
  frame.AuxRecordCount = 1;
  frame.Aux[1] = {"a", "b", "c", 1, 2, 3, 0.1f};
  ComputeMemberGeometry(frame);
  return frame;
}

// In order: header, project with totals, joint 1, joint 2, member, load, auxiliary record. Tests
// address records and fields by index and search for pieces of the text, so a change here reaches
// them too.
inline const std::vector<std::string> SmallFileLines = {
    "101,303,\"FRAME A\",0,1,2,1,\"\",\"\",0,0,0,0,0",
    "\"Test Portal\",\"Main Street\",\"P-01\",\"ENG\",\"1995-01-05\","
    "\"KESTREL STRUCTURAL ENGINEERING\",2,4,29000000,6,2,\"\",\"\",0,0,0,0,0",
    "0,0,1,1,1,0,0,0,\"\",\"\",0,0,0,0,0",
    "12.5,0,0,1,0,10,0,-2.5,\"\",\"\",0,0,0,0,0",
    "1,2,\"\",20,400,0,0,1,0,0,\"\",\"\",0,0,0,0,0",
    "2,-1.5,0,12.5,\"\",\"\",0,0,0,0",
    "\"a\",\"b\",\"c\",1,2,3,.1000000014901161,0,0",
};

inline std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  // The last line gets its end as well, so the final number is closed.
  for (const auto& line : lines) text += line + end;
  return text;
}

}  // namespace kestrel
