// Writes a building frame of the benchmarks as a frame file, with the
// program's own writer, for timing whole commands on it:
//
//   make_building_frame BAYS STOREYS floor|column|random SEED OUT.FRM
//   make_building_frame BAYS STOREYS cases SEED DIR
//
// floor: joints numbered storey by storey (the band spans one floor); column:
// column line by column line (the band spans a whole column line); random:
// the joints of the floor-by-floor frame renamed by a random permutation drawn
// from SEED (the band spans nearly the whole frame). SEED is used only by
// random but always given, so that command lines look alike. cases: the five
// load cases of the benchmarks, numbered floor by floor, as G.FRM, Q.FRM,
// WL.FRM, WR.FRM and S.FRM in the directory DIR (which must be there), and
// their ten combinations as COMBOS.TXT.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/frame_builders.h"
#include "core/errors.h"
#include "persistence/frame_file.h"

namespace {

using namespace kestrel;

bool ParseCount(std::string_view text, long low, long high, long& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low &&
         value <= high;
}

int Usage() {
  std::cerr << "usage: make_building_frame BAYS STOREYS floor|column|random SEED OUT.FRM\n"
               "       make_building_frame BAYS STOREYS cases SEED DIR\n"
               "  (at most 32000 joints and 32000 members: members = STOREYS x (2 BAYS + 1))\n";
  return 2;
}

// Writes text to path; false (said) when it cannot.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    std::cerr << "make_building_frame: cannot write " << path << ": " << std::strerror(errno)
              << '\n';
  }
  return static_cast<bool>(out);
}

int WriteCases(int bays, int storeys, const std::string& dir) {
  try {
    for (auto& [name, frame] : frames::BuildingCases(bays, storeys)) {
      frame.Project.FrameDesignation = name;
      if (!WriteFile(dir + "/" + name + ".FRM", FrameFileText(frame))) return 1;
    }
  } catch (const RunTimeError& e) {
    std::cerr << "make_building_frame: error " << e.Code << " at " << e.Location << '\n';
    return 1;
  }
  std::string combos;
  for (const char* text : frames::BuildingCombinationTexts()) combos += std::string(text) + "\n";
  if (!WriteFile(dir + "/COMBOS.TXT", combos)) return 1;
  std::cout << dir << ": G.FRM Q.FRM WL.FRM WR.FRM S.FRM COMBOS.TXT\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Usage();
  long bays = 0, storeys = 0, seed = 0;
  const std::string_view numbering = argv[3];
  if (!ParseCount(argv[1], 1, 32000, bays) || !ParseCount(argv[2], 1, 32000, storeys) ||
      !ParseCount(argv[4], 0, 1L << 30, seed) ||
      (numbering != "floor" && numbering != "column" && numbering != "random" &&
       numbering != "cases")) {
    return Usage();
  }
  const long joints = (bays + 1) * (storeys + 1);
  const long members = storeys * (2 * bays + 1);
  if (joints > 32000 || members > 32000) return Usage();

  const int b = static_cast<int>(bays), s = static_cast<int>(storeys);
  if (numbering == "cases") return WriteCases(b, s, argv[5]);
  FrameModel frame = frames::BuildingFrame(b, s);
  if (numbering == "column") {
    frame = frames::RenumberJoints(frame, frames::ColumnLineNumbering(b, s));
  } else if (numbering == "random") {
    frame = frames::RenumberJoints(
        frame, frames::RandomNumbering(static_cast<int>(joints), static_cast<unsigned long>(seed)));
  }
  char designation[64];
  std::snprintf(designation, sizeof designation, "B%ldX%ld %s", bays, storeys, argv[3]);
  frame.Project.FrameDesignation = std::string(designation);
  frame.SupportedJointCount = static_cast<float>(bays + 1);
  frame.SupportRestraintCount = static_cast<float>(3 * (bays + 1));
  frame.FreeDofCount = static_cast<float>(3 * (joints - bays - 1));

  try {
    const std::string text = FrameFileText(frame);
    std::ofstream out(argv[5], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::cerr << "make_building_frame: cannot write " << argv[5] << ": " << std::strerror(errno)
                << '\n';
      return 1;
    }
  } catch (const RunTimeError& e) {
    std::cerr << "make_building_frame: error " << e.Code << " at " << e.Location << '\n';
    return 1;
  }
  std::cout << argv[5] << ": " << joints << " joints, " << members << " members\n";
  return 0;
}
