// Start-up values, built in: the program has no configuration file.
#pragma once

#include <array>
#include <string_view>

#include "core/version.h"  // VersionText, from CMakeLists.txt

namespace kestrel {

constexpr std::string_view ProgramCode = "KST";
constexpr std::string_view ProductName = "KESTREL";
constexpr std::string_view ReportTitle = "DESIGN OF PLANE FRAME: ";
constexpr std::string_view OwnerLine = "Plane frame analysis by the stiffness method";
constexpr std::string_view DefaultFirmName = "KESTREL STRUCTURAL ENGINEERING";
constexpr int ReportLeftMargin = 5;
constexpr int StartingPageNumber = 1;
constexpr int GridFirstRow = 6;
constexpr int GridLastRow = 22;
// Counts both end rows: 22 - 6 + 1 = 17, so a change to either row must change this too.
constexpr int GridRows = 17;
constexpr int FileFormatNumber = 101;
// Indexed by field number, which leaves element 0 as a filler: field 1 gives 45 and field 4 gives
// 71.
constexpr std::array<int, 5> MemberLoadColumns = {0, 45, 52, 60, 71};  // fields 1 to 4
constexpr float HugeValue = 1.0E+32f;
constexpr int CountLimit = 32000;

}  // namespace kestrel
