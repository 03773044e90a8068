// Feeds arbitrary bytes to the frame-file readers. Any input must end in a
// clean RunTimeError or a frame; a frame that was read must write a file that
// reads back to the same frame.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "model/frame_model.h"
#include "persistence/frame_file.h"

namespace {

// Either layout, chosen by the first byte as the loader chooses.
void ReadEitherLayout(std::string_view bytes, kestrel::FrameModel& frame, bool cut = false) {
  if (kestrel::IsEarlierLayout(bytes)) {
    kestrel::ReadEarlierFrameFile(bytes, frame, cut);
  } else {
    kestrel::ReadFrameFile(bytes, frame, cut);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FrameModel frame;
  try {
    ReadEitherLayout(bytes, frame);
  } catch (const RunTimeError&) {
    return 0;
  }
  // Read as the first bytes of a longer file, the input either gives the same
  // frame or is refused.
  try {
    FrameModel cut;
    ReadEitherLayout(bytes, cut, true);
    if (FrameFileText(cut) != FrameFileText(frame)) {
      std::fprintf(stderr, "the first bytes of a longer file read as another frame\n");
      std::abort();
    }
  } catch (const RunTimeError&) {
  }

  const std::string written = FrameFileText(frame);
  FrameModel again;
  try {
    ReadFrameFile(written, again);
  } catch (const RunTimeError& e) {
    std::fprintf(stderr, "a written frame did not read back: error %d at %d (%s)\n", e.Code,
                 e.Location, e.Detail.c_str());
    std::abort();
  }
  // The modulus is double precision, and 16 digits do not always give back the
  // same double; every other value must come back exactly.
  if (std::fabs(again.ElasticModulus - frame.ElasticModulus) >
      1e-15 * std::fabs(frame.ElasticModulus)) {
    std::fprintf(stderr, "the modulus changed on a round trip\n");
    std::abort();
  }
  again.ElasticModulus = frame.ElasticModulus;
  if (FrameFileText(again) != written) {
    std::fprintf(stderr, "a written frame read back differently\n");
    std::abort();
  }
  return 0;
}
