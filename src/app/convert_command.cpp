/*
 * Converts in the direction the input calls for: a single model file is split into frame files in
 * a directory, and other accepted input is merged into one model file. Both directions build their
 * texts in memory and reach WriteOutputFile only after the last check, so a refusal leaves no
 * output file behind. Frame texts are turned from code page 437 into UTF-8 for the model, and a
 * model whose texts would not survive the opposite trip is refused. The option parser fills a
 * shared ConvertOptions, which the returned action reads when the command runs.
 */
#include "app/convert_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/combination_text.h"
#include "disk/frame_disk.h"
#include "persistence/frame_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "shell/progress.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// The longest base name of a frame file: the 8 of the save dialogue.
constexpr std::size_t FrameNameLength = 8;
// Lies in the same directory as the frame files. Those end in .FRM, so a load case named COMBOS
// cannot claim this path.
constexpr std::string_view CombinationsFileName = "COMBOS.TXT";

// Out names a file when frame files come in and a directory when a model file does, so it can only
// be checked once the direction is known.
struct ConvertOptions {
  CaseOptions Cases;
  std::string Out;
};

// Frame files, one per load case (FILE or NAME=FILE), and their combinations
// become one model file.
int FramesToModel(const ConvertOptions& options, std::ostream& err) {
  // The two lists run in parallel: names[c] is the load case read from files[c].
  std::vector<std::string> names, files;
  std::vector<Combination> combinations;
  if (const int status = ReadCaseArguments(options.Cases, names, files, combinations, err);
      status != StatusSuccess) {
    return status;
  }
  // The combinations file is an input too, so it joins the list that the output must not
  // overwrite.
  std::vector<std::string> inputs = files;
  if (!options.Cases.CombosFile.empty()) inputs.push_back(options.Cases.CombosFile);
  if (const int status = RefuseOutputOverInput(options.Out, inputs, err); status != StatusSuccess) {
    return status;
  }
  std::vector<LoadCase> cases(names.size());
  for (std::size_t c = 0; c < cases.size(); ++c) {
    // Loading needs a progress record; each file gets a fresh one, which is then dropped.
    Progress progress;
    cases[c].Name = names[c];
    LoadFrameFile(cases[c].Frame, progress, files[c]);
  }
  // The first case is the reference for the others. With a single case the loop does not run.
  for (std::size_t c = 1; c < cases.size(); ++c) {
    const std::string difference = StructureDifference(cases[0].Frame, cases[c].Frame);
    if (!difference.empty()) {
      Say(err, "Load case " + names[c] + " does not describe the structure of load case " +
                   names[0] + ": " + difference);
      return StatusFailed;
    }
  }
  if (const std::string misfit = ModelMisfit(cases); !misfit.empty()) {
    Say(err, (cases.size() == 1 ? files[0] : std::string("the frame files")) +
                 " cannot become a model: " + misfit);
    return StatusFailed;
  }
  Model model = ModelOfCases(cases, combinations);
  // The frames' texts are in code page 437, so this has to come before ModelText makes the file's
  // text.
  ForEachModelText(model,
                   [](std::string& text, const std::string&) { text = Utf8FromCp437(text); });
  const std::string text = ModelText(model);
  // What is written reads back: the model's reader is the judge of a model.
  try {
    ReadModelText(text);
  } catch (const RunTimeError& e) {
    Say(err, "the model of these frame files would be refused: " + e.Detail);
    return StatusFailed;
  }
  // Reached only when the text was read back without an error, so a refused model does not replace
  // an existing file.
  WriteOutputFile(options.Out, text, LocConvertWrite, err);
  return StatusSuccess;
}

// The frame file names of the load cases: each name upper-cased and cut to 8
// characters, a name taken already made unique by digits at its end.
std::vector<std::string> FrameFileNames(const std::vector<std::string>& names) {
  std::vector<std::string> used;
  for (const std::string& name : names) {
    std::string base;
    // The cast to unsigned char is needed: toupper is undefined for the negative values that bytes
    // above 127 can have as plain char.
    for (char c : name) base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    base = base.substr(0, FrameNameLength);
    std::string candidate = base;
    // Names are compared after upper-casing and cutting. LOADCASE1 and LOADCASE2 both become
    // LOADCASE: the first keeps it, the second finds it taken and tries k = 2, giving LOADCAS2.
    for (int k = 2; std::find(used.begin(), used.end(), candidate) != used.end(); ++k) {
      const std::string digits = std::to_string(k);
      // The base gives up as many characters as the digits need, so the name stays within 8: with
      // k = 10, LOADCASE becomes LOADCA10.
      candidate = base.substr(0, FrameNameLength - digits.size()) + digits;
    }
    used.push_back(candidate);
  }
  return used;
}

// The combinations file of the model's combinations, by the load cases' new
// names, and its groups as comments (a combinations file has none).
std::string CombinationsText(const Model& model, const std::vector<std::string>& caseNames,
                             const std::string& source) {
  std::string text = "# The combinations of " + source + ", by the names of its frame files.\n";
  for (const Combination& c : model.Combinations) {
    // Written as NAME = EXPR, the form that --combos takes. caseNames must be in the order of the
    // model's load cases.
    text += c.Name + " = " + CombinationText(c, caseNames) + "\n";
  }
  for (const ModelGroup& group : model.Groups) {
    text += "# group " + group.Name + ":";
    // A group holds positions in model.Combinations, so the names are looked up here.
    for (int c : group.Combinations)
      text += " " + model.Combinations[static_cast<std::size_t>(c)].Name;
    text += "\n";
  }
  return text;
}

// A model file becomes a frame file per load case in the directory, and a
// combinations file; refused, with nothing written, when frame files cannot
// hold it.
int ModelToFrames(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  // Convert comes here only with exactly one file, so front() is there to take.
  const std::string& file = options.Cases.Files.front();
  if (!options.Cases.Combos.empty() || !options.Cases.CombosFile.empty()) {
    return Usage(err,
                 "a model file holds its combinations: --combo and --combos go with frame "
                 "files");
  }
  // With an error code these queries do not throw. A path that does not exist yet passes and is
  // created further down.
  std::error_code error;
  if (fs::exists(options.Out, error) && !fs::is_directory(options.Out, error)) {
    return Usage(err, "-o " + options.Out +
                          ": a model file becomes frame files in a directory, such as DIR/");
  }
  const Model model = LoadModelFile(file);
  if (const std::string misfit = FrameFileMisfit(model); !misfit.empty()) {
    Say(err, file + " cannot become frame files: " + misfit);
    return StatusFailed;
  }
  std::string misfit;
  // The walk hands out texts that can be changed, so it goes over a copy and the model stays
  // constant.
  Model checked = model;
  ForEachModelText(checked, [&misfit](std::string& text, const std::string& path) {
    // The first misfit is the one reported; later texts are passed over.
    if (!misfit.empty()) return;
    // A text that returns unchanged from code page 437 can be held by a frame file. An é makes the
    // trip; the euro sign has no place in that code page.
    if (Utf8FromCp437(Cp(text)) != text) {
      misfit = path + " holds a character that frame files, in code page 437, do not have";
    } else if (text.find('"') != std::string::npos) {
      misfit = path + " holds a double quote, which ends a text in a frame file";
    }
  });
  if (!misfit.empty()) {
    Say(err, file + " cannot become frame files: " + misfit);
    return StatusFailed;
  }
  // A notice only: the conversion goes on without the units.
  if (!model.ForceUnit.empty()) {
    Say(err, "the units (" + model.ForceUnit + ", " + model.LengthUnit +
                 ") label the model only: frame files have no room for them");
  }
  const std::vector<LoadCase> cases = ModelLoadCases(model, file);
  // names[c] belongs to cases[c]; the loops below pair them by position.
  const std::vector<std::string> names = FrameFileNames(ModelCaseNames(model));
  std::vector<std::string> texts, paths;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    texts.push_back(FrameFileText(cases[c].Frame));
    paths.push_back((fs::path(options.Out) / (names[c] + ".FRM")).string());
  }
  // Added after the frame files, so the position cases.size() marks it when the written files are
  // listed.
  if (!model.Combinations.empty()) {
    texts.push_back(CombinationsText(model, names, file));
    paths.push_back((fs::path(options.Out) / CombinationsFileName).string());
  }
  // Each path is checked before the first write, because the model file may itself lie in the
  // output directory. A clash on the last path must not leave the earlier files written.
  for (const std::string& path : paths) {
    if (const int status = RefuseOutputOverInput(path, {&file, 1}, err); status != StatusSuccess) {
      return status;
    }
  }
  fs::create_directories(options.Out, error);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    WriteOutputFile(paths[i], texts[i], LocConvertWrite, err);
    out << (i < cases.size() ? cases[i].Name : std::string("combinations")) << " -> " << paths[i]
        << '\n';
  }
  out.flush();
  // The flush brings a failed write of the list to light. The status is then a failure although
  // the files were already handed to WriteOutputFile.
  return out ? StatusSuccess : StatusFailed;
}

// ModelAmongFiles comes first, and a status other than success ends the command before a direction
// is chosen. One model file goes to frames; one frame file, or several, go to a model.
int Convert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& files = options.Cases.Files;
  if (const int status = ModelAmongFiles(files, err); status != StatusSuccess) return status;
  if (files.size() == 1 && IsModelFile(files.front())) return ModelToFrames(options, out, err);
  return FramesToModel(options, err);
}

}  // namespace

Subcommand AddConvertCommand(CLI::App& app) {
  CLI::App* convert = app.add_subcommand(
      "convert",
      "Convert frame files to a model file (-o MODEL.json), or a model file to frame "
      "files (-o DIR/)");
  // Shared ownership keeps the options alive after this function returns: the parser holds
  // references to the fields, and the returned action holds a copy of the pointer.
  auto options = std::make_shared<ConvertOptions>();
  convert
      ->add_option("FILE", options->Cases.Files,
                   "Frame files (either layout; FILE or NAME=FILE, each a load case), or one "
                   "model file")
      ->required()
      ->type_name("");
  convert
      ->add_option("-o,--output", options->Out,
                   "The model file to write, or the directory of the frame files (made when "
                   "missing)")
      ->required()
      ->type_name("OUT");
  convert
      ->add_option("--combos", options->Cases.CombosFile,
                   "Of frame files: a file of their combinations, one NAME = EXPR a line")
      ->type_name("FILE");
  // Without extra arguments each --combo takes one value, so a FILE that follows it is not
  // swallowed as a second combination.
  convert
      ->add_option("--combo", options->Cases.Combos,
                   "Of frame files: a combination NAME=EXPR of them (repeatable)")
      ->allow_extra_args(false)
      ->type_name("NAME=EXPR");
  convert->footer(HelpFooter);

  return {convert, [options](std::ostream& out, std::ostream& err) {
            return Guarded(err, [&] { return Convert(*options, out, err); });
          }};
}

}  // namespace kestrel
