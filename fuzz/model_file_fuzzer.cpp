// Feeds arbitrary bytes to the model-file reader. Any input must end in a
// clean RunTimeError or a model; a model that was read must write a text that
// reads back as the same model, give the frames of its load cases, and, when
// frame files hold it, frame files that read back; the load cases of a small
// model are solved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/load_cases.h"
#include "core/errors.h"
#include "modelfile/model_file.h"
#include "persistence/frame_file.h"

namespace {

// What one input may take: far more than any model of max_len bytes needs.
constexpr long long MemoryBound = 256LL << 20;

[[noreturn]] void Fail(const char* what, const kestrel::RunTimeError* e = nullptr) {
  if (e != nullptr) {
    std::fprintf(stderr, "%s: error %d at %d (%s)\n", what, e->Code, e->Location,
                 e->Detail.c_str());
  } else {
    std::fprintf(stderr, "%s\n", what);
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Model model;
  try {
    model = ReadModelText(bytes, MemoryBound);
  } catch (const RunTimeError&) {
    return 0;
  }
  const std::string text = ModelText(model);
  try {
    if (ModelText(ReadModelText(text)) != text) Fail("a written model read back differently");
  } catch (const RunTimeError& e) {
    Fail("a written model did not read back", &e);
  }

  std::vector<LoadCase> cases;
  try {
    cases = LoadCasesOf(model, MemoryBound);
  } catch (const RunTimeError& e) {
    if (e.Code != ErrOutOfMemory) Fail("the frames of a model were refused", &e);
    return 0;
  }
  if (FrameFileMisfit(model).empty()) {
    for (const LoadCase& c : cases) {
      try {
        FrameModel again;
        ReadFrameFile(FrameFileText(c.Frame), again);
      } catch (const RunTimeError& e) {
        Fail("a frame file of a model's load case did not read back", &e);
      }
    }
  }
  if (model.Joints.size() * model.Cases.size() <= 3000) {
    try {
      AnalyseLoadCases(cases, MemoryBound);
    } catch (const RunTimeError& e) {
      // A value not finite (6) is refused by the calculation; nothing else may be.
      if (e.Code != ErrOverflow && e.Code != ErrDivisionByZero) Fail("the calculation failed", &e);
    }
  }
  return 0;
}
