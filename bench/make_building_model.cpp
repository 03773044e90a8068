// Writes a building frame of the benchmarks as a model file, for timing whole
// commands on models beyond a frame file's limits:
//
//   make_building_model BAYS STOREYS OUT.json
//
// The model is that of make_building_frame's file of the same building
// numbered floor by floor: solved, it gives the same results.
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/building_model.h"
#include "core/errors.h"

namespace {

bool ParseCount(std::string_view text, long low, long high, long& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low &&
         value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrel;
  long bays = 0, storeys = 0;
  if (argc != 4 || !ParseCount(argv[1], 1, 100000, bays) ||
      !ParseCount(argv[2], 1, 1000000, storeys)) {
    std::cerr << "usage: make_building_model BAYS STOREYS OUT.json\n";
    return 2;
  }
  try {
    const Model model = frames::BuildingModel(static_cast<int>(bays), static_cast<int>(storeys));
    const std::string text = ModelText(model);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::cerr << "make_building_model: cannot write " << argv[3] << ": " << std::strerror(errno)
                << '\n';
      return 1;
    }
    std::cout << argv[3] << ": " << model.Joints.size() << " joints, " << model.Members.size()
              << " members, " << text.size() << " bytes\n";
  } catch (const RunTimeError& e) {
    std::cerr << "make_building_model: error " << e.Code << " at " << e.Location << ": " << e.Detail
              << '\n';
    return 1;
  }
  return 0;
}
