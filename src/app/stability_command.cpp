/*
 * Runs what goes beyond a first-order solution (critical load factors, second-order results,
 * natural frequencies) for a frame, for load cases and combinations, for reports and for the
 * picture of one mode. The paths share an order: refuse frequencies without masses, factorise the
 * structure, run each loading against that factorisation, then the vibration modes, and write once
 * those have succeeded. The results of one loading travel together from the analysis to the text,
 * JSON or report writers. A refusal is reported to err where it is found and travels up as false
 * or a failing status, so callers just return.
 */
#include "app/stability_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <ostream>

#include "app/pictures_command.h"
#include "disk/frame_disk.h"
#include "format/masks.h"
#include "output/stability_output.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "render/pictures.h"
#include "report/report_body.h"
#include "shell/progress.h"

namespace kestrel {
namespace {

// What a run beyond the first order found for one loading.
struct Beyond {
  std::string Name;        // "Combination ULS1", "Load case G"; empty for a frame by itself
  std::string Definition;  // what the heading says of it: its terms, or its file
  // Kept beside the result because AskedOf can raise a request of 0 to 1 for a single loading; the
  // writers need that number, not the one of the whole request.
  int Asked = 0;           // the critical load factors asked for of it
  std::optional<SecondOrderResult> Second;
  // An empty optional means that this analysis was not asked for, and the writers leave its
  // section out.
  std::optional<BucklingResult> Buckling;
};

// Ends each line with a newline, the last one too: "a" and "b" become "a\nb\n", and no lines give
// an empty text. Callers put a newline in front when they want a blank line before the block.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// Runs what the request asks of one loading; false when it is refused (reported).
// alongMembers: whether the modes' shapes along the members are wanted (the
// document's stations, a picture).
bool RunLoading(const StabilityRequest& request, const FactorisedStructure& structure,
                const Loading& loading, bool alongMembers, Beyond& beyond, std::ostream& err) {
  // Set even when it is 0, so that a loading without critical factors has a defined count.
  beyond.Asked = request.Buckling;
  if (request.Buckling > 0) {
    // The buckling analysis has to come before the second-order one, which is handed its result
    // below.
    beyond.Buckling = CriticalLoadFactors(structure, loading, {request.Buckling, alongMembers});
    const std::string refusal = BucklingRefusal(*beyond.Buckling, beyond.Name);
    // An empty refusal text means that the result was accepted. After a refusal beyond may be
    // partly filled, so callers drop it.
    if (!refusal.empty()) {
      Say(err, refusal);
      return false;
    }
  }
  if (request.SecondOrder) {
    // The critical factor it reports is the one the buckling section shows.
    beyond.Second =
        SecondOrderAnalysis(structure, loading, {}, beyond.Buckling ? &*beyond.Buckling : nullptr);
    // The empty braces are the same default options that the analysis above was given; the two
    // have to agree for the message to describe the run.
    const std::string refusal = SecondOrderRefusal(*beyond.Second, {}, beyond.Name);
    if (!refusal.empty()) {
      Say(err, refusal);
      return false;
    }
  }
  return true;
}

// The natural frequencies of the structure with the masses; false when refused.
bool RunModes(const StabilityRequest& request, const FactorisedStructure& structure,
              const FrameMasses& masses, bool alongMembers,
              std::optional<VibrationResult>& vibration, std::ostream& err) {
  // No modes asked for is a success that leaves vibration empty; callers test the optional before
  // they write anything of it.
  if (request.Modes == 0) return true;
  vibration = NaturalFrequencies(structure, masses, {request.Modes, alongMembers});
  const std::string refusal = VibrationRefusal(*vibration);
  if (refusal.empty()) return true;
  Say(err, refusal);
  return false;
}

// Frame files hold no masses, and a model may hold none: the request for
// frequencies is refused then before anything is calculated.
bool MassesGiven(const StabilityRequest& request, const std::string& file,
                 const FrameMasses* masses, std::ostream& err,
                 const std::string& option = "--modes") {
  // Tested before the pointer, so that null masses are accepted as long as no frequencies are
  // wanted.
  if (request.Modes == 0) return true;
  // Null stands for a frame file, while masses that are present but hold no mass come from a
  // model. The two get different messages because the user's remedy differs. After true with Modes
  // above 0, callers may dereference the masses.
  if (masses == nullptr) {
    Say(err, NoMassesMessage(option, file));
    return false;
  }
  if (!HasNoMass(*masses)) return true;
  Say(err, option + ": " + file +
               " holds no masses: the natural frequencies need a mass_density (a mass per "
               "volume) of its sections or materials, or joint_masses");
  return false;
}

// Adds its keys to an object the caller has already opened, and adds nothing for an analysis that
// was not run.
void WriteBeyondKeys(JsonWriter& json, const Beyond& beyond, int stations) {
  if (beyond.Second) {
    json.Key("second_order");
    WriteSecondOrderJson(json, *beyond.Second, {});
  }
  if (beyond.Buckling) {
    json.Key("buckling");
    WriteBucklingJson(json, *beyond.Buckling, beyond.Asked, stations);
  }
}

void WriteModesKey(JsonWriter& json, const StabilityRequest& request,
                   const std::optional<VibrationResult>& vibration, int stations) {
  if (!vibration) return;
  json.Key("modes");
  WriteVibrationJson(json, *vibration, request.Modes, stations);
}

// The loading a case or combination gives, named as the messages name it.
Beyond BeyondOf(const Combination& combination, bool isCase, const std::vector<std::string>& names,
                const std::vector<std::string>& files, std::size_t index) {
  // The index is that of the loading. It is used on files just for a case, where loadings and
  // files run in parallel; with combinations it may lie past the last file. A combination ULS1
  // gets the name "Combination ULS1" and a definition starting "COMBINATION ULS1 = ".
  Beyond b;
  b.Name = (isCase ? "Load case " : "Combination ") + combination.Name;
  b.Definition =
      isCase ? "LOAD CASE " + combination.Name + ": " + files[index]
             : "COMBINATION " + combination.Name + " = " + CombinationText(combination, names);
  return b;
}

}  // namespace

// Looks at the options alone, without opening the file, and returns StatusSuccess when there is
// nothing to refuse. If both a case and a group are given, the message speaks of --case.
int RefuseForFrameFiles(const ModelChoice& choice, const StabilityRequest& request,
                        const std::string& file, std::ostream& err) {
  if (!choice.Case.empty() || !choice.Group.empty()) {
    return Usage(err, std::string(choice.Case.empty() ? "--group" : "--case") +
                          " chooses in a model file; frame files are load cases by themselves");
  }
  if (request.Modes > 0) {
    Say(err, NoMassesMessage("--modes", file));
    return StatusFailed;
  }
  return StatusSuccess;
}

// On true, frame holds its first-order results and structure its factorisation, ready for
// RunLoading. On false the refusal has been reported, and outcome still tells the caller what it
// was.
bool LoadAndFactorise(const std::string& file, FrameModel& frame, FactorisedStructure& structure,
                      AnalysisOutcome& outcome, std::ostream& err) {
  Progress progress;
  LoadFrameFile(frame, progress, file);
  structure = FactoriseStructure(frame, BandMemoryLimitBytes());
  // Loads can be solved only on a structure that factorised; otherwise the factorisation's own
  // outcome becomes the result.
  outcome = structure.Outcome.Status == AnalysisStatus::Solved ? SolveOnStructure(frame, structure)
                                                               : structure.Outcome;
  if (outcome.Status == AnalysisStatus::Solved) return true;
  ReportRefusal(err, outcome);
  return false;
}

// CLI11 keeps references to the fields of request and fills them during parsing, so request must
// outlive the command's parse. The transform runs ahead of the range check and so sees the text as
// typed. The range starts at 1, which leaves 0 free to mean that the option was not given.
void AddStabilityOptions(CLI::App* command, StabilityRequest& request) {
  command
      ->add_option("--buckling", request.Buckling,
                   "The N lowest elastic critical load factors and their buckling modes (of each "
                   "combination, of each load case when there are none)")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, MaxModesAsked))
      ->type_name("N");
  command->add_flag("--second-order", request.SecondOrder,
                    "Second-order (P-Delta) results in place of the first-order ones, each "
                    "combination (each load case when there are none) analysed by itself");
  command
      ->add_option("--modes", request.Modes,
                   "The N lowest natural frequencies and their vibration modes (needs masses, "
                   "which frame files do not hold)")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, MaxModesAsked))
      ->type_name("N");
}

// Shared by the early refusal of the options and by MassesGiven, so both say the same; option is
// the name the user typed, such as --modes or --vibration-mode.
std::string NoMassesMessage(const std::string& option, const std::string& file) {
  return option + ": " + file +
         " is a frame file, which holds no masses: the natural frequencies need the masses "
         "of a model file (mass_density of its sections or materials, joint_masses)";
}

StabilityRequest AskedOf(const StabilityRequest& request, std::span<const std::string> critical,
                         const std::string& name) {
  StabilityRequest asked = request;
  // A loading listed in critical gets at least one factor, while a number asked for explicitly
  // stands. With ULS1 in the list, a request of 0 becomes 1 and a request of 3 stays 3; a loading
  // outside the list keeps its 0.
  if (asked.Buckling == 0 && std::find(critical.begin(), critical.end(), name) != critical.end()) {
    asked.Buckling = 1;
  }
  return asked;
}

int SolveFrameBeyond(const StabilityRequest& request, const std::string& file, const Units& units,
                     bool json, int stations, std::ostream& out, std::ostream& err) {
  // Null masses, because this path reads a frame file. Checking before the load means that a
  // request for frequencies is refused without reading the file.
  if (!MassesGiven(request, file, nullptr, err)) return StatusFailed;
  Progress progress;
  FrameModel frame;
  LoadFrameFile(frame, progress, file);
  return SolveReadFrameBeyond(request, frame, {file, {}, nullptr, units}, json, stations, out, err);
}

// Solves a frame that has already been read, leaving its first-order results in it. The loading
// for the further analyses is taken from the frame, so SolveOnStructure must have succeeded before
// LoadingOfFrame is called.
int SolveReadFrameBeyond(const StabilityRequest& request, FrameModel& frame,
                         const FrameSource& source, bool json, int stations, std::ostream& out,
                         std::ostream& err) {
  const FrameMasses* masses = source.Masses;
  // Checked here as well as in SolveFrameBeyond, since a caller that has read its own frame may
  // bring masses or none.
  if (!MassesGiven(request, source.File, masses, err)) return StatusFailed;
  FactorisedStructure structure = FactoriseStructure(frame, BandMemoryLimitBytes());
  const AnalysisOutcome outcome = structure.Outcome.Status == AnalysisStatus::Solved
                                      ? SolveOnStructure(frame, structure)
                                      : structure.Outcome;
  if (outcome.Status != AnalysisStatus::Solved) {
    ReportRefusal(err, outcome, source.RefusalPrefix);
    return StatusFailed;
  }
  Beyond beyond;
  // Shapes along the members are computed just for JSON output with stations; the text output
  // lists no stations of the modes.
  const bool along = json && stations > 0;
  if (!RunLoading(request, structure, LoadingOfFrame(frame), along, beyond, err)) {
    return StatusFailed;
  }
  std::optional<VibrationResult> vibration;
  // Null masses at this point imply that no modes were asked for, because MassesGiven has refused
  // the other case.
  if (masses != nullptr && !RunModes(request, structure, *masses, along, vibration, err)) {
    return StatusFailed;
  }
  // Checks the set of results that will be written, and does so before the first output, as the
  // writers below send their text piece by piece.
  if (beyond.Second) {
    CheckSecondOrderFits(*beyond.Second, stations);
  } else {
    CheckForcesAlongFit(frame, stations);
  }
  // Second-order results take the place of the first-order ones; the two are not written side by
  // side.
  const SolvedResults results = beyond.Second ? ResultsOfSecondOrder(*beyond.Second)
                                              : ResultsOfFrame(frame, outcome.Diagnostics);
  if (json) {
    // The callback holds references to local results, so it may be used just while this call
    // lasts.
    SendSolveJson(out, results, stations, source.UnitNames, [&](JsonWriter& w) {
      WriteBeyondKeys(w, beyond, stations);
      WriteModesKey(w, request, vibration, stations);
    });
    return StatusSuccess;
  }
  // The second-order lines come ahead of the result tables, and the critical factors and
  // frequencies follow them, each after a blank line.
  if (beyond.Second) Send(out, Joined(SecondOrderLines(*beyond.Second, {})));
  SendSolveText(out, results, source.UnitNames);
  if (beyond.Buckling) {
    Send(out, "\n" + Joined(BucklingLines(frame, *beyond.Buckling, beyond.Asked)));
  }
  if (vibration) Send(out, "\n" + Joined(VibrationLines(frame, *vibration, request.Modes)));
  return StatusSuccess;
}

// Handles load cases that are already solved. At least one case and one file are required, since
// the first of each is taken without a test.
int SolveCasesBeyond(const StabilityRequest& request, const SolvedCases& solved, bool envelope,
                     bool json, int stations, std::ostream& out, std::ostream& err) {
  const std::vector<LoadCase>& cases = solved.Cases;
  const FrameMasses* masses = solved.Masses;
  if (!MassesGiven(request, solved.Files.front(), masses, err)) return StatusFailed;
  std::vector<std::string> names, files(solved.Files.begin(), solved.Files.end());
  for (const LoadCase& c : cases) names.push_back(c.Name);
  const std::vector<Combination> combinations(solved.Combinations.begin(),
                                              solved.Combinations.end());
  // Without combinations each load case is treated as a combination by itself, so a single loop
  // serves both kinds. From here on over, asked, runs and overNames share one index.
  const bool overCases = combinations.empty();
  const std::vector<Combination> over = overCases ? CasesAsCombinations(cases) : combinations;
  std::vector<std::string> overNames;
  for (const Combination& c : over) overNames.push_back(c.Name);
  // The first-order results exist already and can be checked before the costly analyses; the
  // second-order ones can be checked only after the runs below.
  if (!request.SecondOrder) CheckLoadCaseResultsFit(cases, combinations, stations);

  // Every loading is analysed before anything is written, so that a refusal
  // leaves no half-written output. The structure is factorised when anything
  // is asked of it.
  std::vector<StabilityRequest> asked;
  // Each loading gets its own copy of the request, since the critical list may ask for a factor of
  // one loading and not of its neighbour.
  for (const Combination& c : over) asked.push_back(AskedOf(request, solved.Critical, c.Name));
  const bool needed =
      std::any_of(asked.begin(), asked.end(), [](const StabilityRequest& r) { return r.Any(); });
  FactorisedStructure structure;
  // One factorisation, made from the first case's frame, serves every loading. This requires cases
  // that share the same structure and differ only in their loads.
  if (needed) structure = FactoriseStructure(cases.front().Frame, BandMemoryLimitBytes());
  std::vector<Beyond> runs;
  const bool along = json && stations > 0;
  for (std::size_t i = 0; i < over.size(); ++i) {
    // A loading with nothing asked of it still gets a record; leaving it out would shift runs
    // against over, and results would appear under the wrong names.
    Beyond b = BeyondOf(over[i], overCases, names, files, i);
    if (asked[i].Any() &&
        !RunLoading(asked[i], structure, LoadingOfCombination(cases, over[i]), along, b, err)) {
      return StatusFailed;
    }
    runs.push_back(std::move(b));
  }
  std::optional<VibrationResult> vibration;
  // The frequencies belong to the structure and not to a loading, so they are computed once,
  // outside the loop.
  if (masses != nullptr && !RunModes(request, structure, *masses, along, vibration, err)) {
    return StatusFailed;
  }
  const FrameModel& frame = cases.front().Frame;

  if (!request.SecondOrder) {
    // The first-order run as ever, the critical factors of each loading after it.
    Envelope first;
    if (envelope) first = EnvelopeOf(cases, over);
    LoadCaseRun run{cases,
                    files,
                    combinations,
                    envelope ? &first : nullptr,
                    overNames,
                    overCases,
                    stations,
                    solved.Group,
                    solved.UnitNames,
                    {}};
    if (json) {
      run.Extra = [&](JsonWriter& w) {
        // The key appears only if some loading has factors, so a run without them gets no empty
        // object. Inside it the loadings are keyed by name, and those without a result are
        // skipped.
        if (std::any_of(runs.begin(), runs.end(), [](const Beyond& b) { return b.Buckling; })) {
          w.Key("buckling");
          w.BeginObject();
          for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!runs[i].Buckling) continue;
            w.EscapedKey(over[i].Name);
            WriteBucklingJson(w, *runs[i].Buckling, runs[i].Asked, stations);
          }
          w.EndObject();
        }
        WriteModesKey(w, request, vibration, stations);
      };
      SendLoadCaseJson(out, run);
      return StatusSuccess;
    }
    SendLoadCaseText(out, run);
    // Here the factors follow the complete first-order output, each block under the definition of
    // its loading, rather than standing beside that loading's tables.
    for (const Beyond& b : runs) {
      if (!b.Buckling) continue;
      Send(out, "\n" + ResultsHeading("CRITICAL LOAD FACTORS OF " + b.Definition) +
                    Joined(BucklingLines(frame, *b.Buckling, b.Asked)));
    }
    if (vibration) {
      Send(out, "\n" + ResultsHeading("NATURAL FREQUENCIES") +
                    Joined(VibrationLines(frame, *vibration, request.Modes)));
    }
    return StatusSuccess;
  }

  // Second order: each loading by itself, then the envelope of those results.
  for (const Beyond& b : runs) CheckSecondOrderFits(*b.Second, stations);
  Envelope second;
  if (envelope) {
    // The envelope is taken over finished results, because second-order results do not superpose
    // and cannot be combined from those of the cases. The pointers refer into runs, which must not
    // grow while they are in use.
    std::vector<const SecondOrderResult*> results;
    for (const Beyond& b : runs) results.push_back(&*b.Second);
    second = EnvelopeOfResults(results);
  }
  if (json) {
    // The writer passes its pieces straight to out, so what could refuse the run has to be done
    // before this line.
    JsonWriter w([&out](std::string_view piece) { Send(out, piece); });
    w.BeginObject();
    WriteUnitsKey(w, solved.UnitNames);
    w.Key("second_order");
    w.BeginObject();
    w.Key("over");
    // Raw writes the text as it stands, which is why the quotation marks are part of it.
    w.Raw(overCases ? "\"cases\"" : "\"combinations\"");
    w.Key("superposed");
    w.Raw("false");
    w.EndObject();
    // The key stays "combinations" even when load cases were analysed; "over" above tells a reader
    // which of the two the names are.
    w.Key("combinations");
    w.BeginObject();
    // Gathered in the order of the loadings and handed to the envelope, which needs them to match
    // overNames entry by entry.
    std::vector<RoundOffScales> scales;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      w.EscapedKey(over[i].Name);
      scales.push_back(
          WriteResultObject(w, ResultsOfSecondOrder(*runs[i].Second), stations, {},
                            [&](JsonWriter& j) { WriteBeyondKeys(j, runs[i], stations); }));
    }
    w.EndObject();
    if (envelope) {
      w.Key("envelope");
      WriteEnvelopeObject(w, frame, second, overNames, overCases, scales);
    }
    WriteModesKey(w, request, vibration, stations);
    w.EndObject();
    w.Finish();
    return StatusSuccess;
  }
  std::vector<RoundOffScales> scales;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Beyond& b = runs[i];
    // The first heading has no blank line before it; each later one is set off from the loading
    // above.
    Send(out, (i == 0 ? "" : "\n") + ResultsHeading(b.Definition + ", SECOND ORDER") +
                  Joined(SecondOrderLines(*b.Second, {})));
    scales.push_back(SendSolveText(out, ResultsOfSecondOrder(*b.Second), solved.UnitNames));
    // Unlike in the first-order output, the critical factors come right after the tables of their
    // own loading.
    if (b.Buckling) Send(out, "\n" + Joined(BucklingLines(frame, *b.Buckling, b.Asked)));
  }
  if (envelope) {
    Send(out, "\n");
    EnvelopeText table;
    // Names and scales must have the same order and length as the results the envelope was made
    // from; all come from over, one entry for each loading.
    table.Names = overNames;
    table.Scales = scales;
    table.Style.UnitNames = solved.UnitNames;
    table.Style.Spelling = UnitSpelling::Utf8;
    SendEnvelopeText(
        out, frame, second, table,
        std::string(overCases ? "ENVELOPE OF THE LOAD CASES" : "ENVELOPE OF THE COMBINATIONS") +
            ", SECOND ORDER");
  }
  if (vibration) {
    Send(out, "\n" + ResultsHeading("NATURAL FREQUENCIES") +
                  Joined(VibrationLines(frame, *vibration, request.Modes)));
  }
  return StatusSuccess;
}

// Appends to the report of a frame the caller has solved and factorised, for example with
// LoadAndFactorise. The analyses run before the first line is added, so a refusal leaves lines as
// they were.
bool StabilityReportLines(const StabilityRequest& request, const std::string& file,
                          const FrameModel& solved, const FactorisedStructure& structure,
                          std::vector<std::string>& lines, std::ostream& err,
                          const FrameMasses* masses) {
  if (!MassesGiven(request, file, masses, err)) return false;
  Beyond beyond;
  if (!RunLoading(request, structure, LoadingOfFrame(solved), false, beyond, err)) return false;
  std::optional<VibrationResult> vibration;
  if (masses != nullptr && !RunModes(request, structure, *masses, false, vibration, err)) {
    return false;
  }
  auto add = [&lines](const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  if (beyond.Second) {
    add(SecondOrderLines(*beyond.Second, {}));
    add(ResultTableLines(beyond.Second->Frame));
    // Each block closes with an empty line, so the blocks can follow one another in any selection
    // without running together.
    lines.push_back("");
  }
  if (beyond.Buckling) {
    add(BucklingLines(solved, *beyond.Buckling, beyond.Asked));
    lines.push_back("");
  }
  if (vibration) {
    add(VibrationLines(solved, *vibration, request.Modes));
    lines.push_back("");
  }
  return true;
}

// Makes one section for each loading with results and one for the frequencies. They are collected
// in made and moved to sections at the end, so a refusal halfway through the loadings leaves the
// caller's sections unchanged.
bool StabilityReportSections(const StabilityRequest& request, const SolvedCases& solved,
                             std::vector<DesignExtra>& sections, std::ostream& err) {
  const std::vector<LoadCase>& cases = solved.Cases;
  if (!MassesGiven(request, solved.Files.front(), solved.Masses, err)) return false;
  std::vector<std::string> names, files(solved.Files.begin(), solved.Files.end());
  for (const LoadCase& c : cases) names.push_back(c.Name);
  const bool overCases = solved.Combinations.empty();
  const std::vector<Combination> over =
      overCases ? CasesAsCombinations(cases)
                : std::vector<Combination>(solved.Combinations.begin(), solved.Combinations.end());
  std::vector<StabilityRequest> asked;
  for (const Combination& c : over) asked.push_back(AskedOf(request, solved.Critical, c.Name));
  const bool needed =
      std::any_of(asked.begin(), asked.end(), [](const StabilityRequest& r) { return r.Any(); });
  // Nothing asked is a success without sections, and it spares the factorisation.
  if (!needed) return true;
  const FrameModel& frame = cases.front().Frame;
  const FactorisedStructure structure = FactoriseStructure(frame, BandMemoryLimitBytes());
  std::vector<DesignExtra> made;
  for (std::size_t i = 0; i < over.size(); ++i) {
    // A request for frequencies alone asks nothing of the single loading, so it gets no section
    // here. Skipping is possible because, unlike in SolveCasesBeyond, nothing later looks results
    // up by index.
    if (asked[i].Buckling == 0 && !asked[i].SecondOrder) continue;
    Beyond b = BeyondOf(over[i], overCases, names, files, i);
    if (!RunLoading(asked[i], structure, LoadingOfCombination(cases, over[i]), false, b, err)) {
      return false;
    }
    DesignExtra extra;
    // The contents' title kept short enough for the printed report's contents.
    extra.Title = std::string(b.Second && b.Buckling ? "Second order, critical factors"
                              : b.Second             ? "Second order"
                                                     : "Critical load factors") +
                  ": " + b.Name;
    // At least one of the two results exists here, so the last choice means critical factors
    // alone. With both for ULS1, the title is "Second order, critical factors: Combination ULS1",
    // while this heading carries the full definition.
    extra.Heading = std::string(b.Second && b.Buckling ? "SECOND ORDER AND CRITICAL LOAD FACTORS"
                                : b.Second             ? "SECOND ORDER"
                                                       : "CRITICAL LOAD FACTORS") +
                    ": " + b.Definition;
    if (b.Second) {
      extra.Lines = SecondOrderLines(*b.Second, {});
      const std::vector<std::string> tables = ResultTableLines(b.Second->Frame);
      extra.Lines.insert(extra.Lines.end(), tables.begin(), tables.end());
      // A blank line between the result tables and the critical factors that may follow.
      extra.Lines.emplace_back();
    }
    if (b.Buckling) {
      const std::vector<std::string> factors = BucklingLines(frame, *b.Buckling, b.Asked);
      extra.Lines.insert(extra.Lines.end(), factors.begin(), factors.end());
    }
    made.push_back(std::move(extra));
  }
  std::optional<VibrationResult> vibration;
  if (solved.Masses != nullptr &&
      !RunModes(request, structure, *solved.Masses, false, vibration, err)) {
    return false;
  }
  if (vibration) {
    made.push_back({"Natural frequencies", "NATURAL FREQUENCIES",
                    VibrationLines(frame, *vibration, request.Modes)});
  }
  sections.insert(sections.end(), std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
  return true;
}

// K counts from 1, and 0 stays the sign that no such mode was asked for. As with the other
// options, request must outlive the parse.
void AddModePlotOptions(CLI::App* plot, ModePlotRequest& request) {
  plot->add_option("--buckling-mode", request.BucklingMode,
                   "Draw the K-th buckling mode (of the frame, or of the combination or load "
                   "case --combo names) over the frame")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, MaxModesAsked))
      ->type_name("K");
  plot->add_option("--vibration-mode", request.VibrationMode,
                   "Draw the K-th vibration mode over the frame (needs masses, which frame files "
                   "do not hold)")
      ->transform(CLI::Validator(DecimalDigitsOnly, ""))
      ->check(CLI::Range(1, MaxModesAsked))
      ->type_name("K");
}

namespace {

// A mode's picture asked for: one of the two.
int RefuseBothModes(const ModePlotRequest& request, std::ostream& err) {
  // Covers only the case of both modes. DrawModeShape takes a buckling mode of 0 to mean a
  // vibration mode, so callers must come with one of the two above 0.
  if (request.BucklingMode > 0 && request.VibrationMode > 0) {
    return Usage(err, "--buckling-mode and --vibration-mode draw one picture each: ask for one");
  }
  return StatusSuccess;
}

// Draws the mode asked for of the structure factorised from frame: a buckling
// mode of the loading (of names it in the caption, " of ULS1"), or a
// vibration mode with the masses.
int DrawModeShape(const ModePlotRequest& request, const FrameModel& frame,
                  const FactorisedStructure& structure, const Loading& loading,
                  const std::string& of, const FrameMasses* masses, const std::string& outFile,
                  std::ostream& err) {
  DrawnResults drawn;
  if (request.BucklingMode > 0) {
    const int k = request.BucklingMode;
    // The analysis gives the lowest modes in a list, so drawing the K-th takes a request for K of
    // them: for K = 3, three are computed and Modes[2] is drawn.
    const BucklingResult buckling = CriticalLoadFactors(structure, loading, {k});
    const std::string refusal = BucklingRefusal(buckling, {});
    if (!refusal.empty()) {
      Say(err, refusal);
      return StatusFailed;
    }
    // Comes before the count of modes, so that the user is told the reason instead of reading that
    // too few modes exist.
    if (buckling.Status == BucklingStatus::NoCompression) {
      Say(err, "no member is in compression: the frame does not buckle under this loading");
      return StatusFailed;
    }
    // A structure may have fewer modes than were asked for; this keeps the index k - 1 inside the
    // list.
    if (static_cast<int>(buckling.Modes.size()) < k) {
      Say(err, "--buckling-mode " + std::to_string(k) + ": only " +
                   std::to_string(buckling.Modes.size()) + " buckling modes exist");
      return StatusFailed;
    }
    const CriticalMode& mode = buckling.Modes[static_cast<std::size_t>(k - 1)];
    drawn.States = mode.Shape.Members;
    // The caption carries a name from the input and goes through PictureText; the vibration
    // caption below is made of fixed words and numbers. Mode 2 of ULS1 reads "Buckling mode 2 of
    // ULS1, factor " and the number.
    drawn.Caption = PictureText("Buckling mode " + std::to_string(k) + of + ", factor " +
                                NumberText(static_cast<float>(mode.Factor)));
  } else {
    const int k = request.VibrationMode;
    std::optional<VibrationResult> vibration;
    // Asks for vibration modes alone, with their shapes along the members, which the picture
    // draws. The masses must not be null here; both callers have passed MassesGiven for a
    // vibration mode.
    if (!RunModes({0, false, k}, structure, *masses, true, vibration, err)) return StatusFailed;
    if (static_cast<int>(vibration->Modes.size()) < k) {
      Say(err, "--vibration-mode " + std::to_string(k) + ": only " +
                   std::to_string(vibration->Modes.size()) + " vibration modes exist");
      return StatusFailed;
    }
    const VibrationMode& mode = vibration->Modes[static_cast<std::size_t>(k - 1)];
    drawn.States = mode.Shape.Members;
    drawn.Caption = "Vibration mode " + std::to_string(k) + ", frequency " +
                    NumberText(static_cast<float>(mode.Frequency));
  }
  // The picture's format follows from the name of outFile, which must be one that PictureFormatOf
  // recognises.
  WriteOutputFile(outFile,
                  DrawFramePicture(frame, {FrameView::Deformed}, *PictureFormatOf(outFile), drawn),
                  LocPlotWrite, err);
  return StatusSuccess;
}

}  // namespace

// Draws a mode from frame files. These have no masses, so a vibration mode is refused at the start
// and what follows deals with buckling.
int PlotModeShape(const ModePlotRequest& request, const CaseOptions& options, std::string outFile,
                  std::ostream& err) {
  if (const int status = RefuseBothModes(request, err); status != StatusSuccess) return status;
  const StabilityRequest asked{request.BucklingMode, false, request.VibrationMode};
  if (!MassesGiven(asked, options.Files.front(), nullptr, err, "--vibration-mode")) {
    return StatusFailed;
  }
  // A single file without combinations is a frame by itself: it can take its picture's name from
  // the file, and its caption names no loading.
  const bool one =
      options.Files.size() == 1 && options.Combos.empty() && options.CombosFile.empty();
  if (outFile.empty()) {
    if (!one) return Usage(err, "a picture of load cases needs its name: -o OUTFILE");
    outFile = DefaultPictureName(options.Files.front());
  }
  std::vector<std::string> inputs;
  for (const std::string& argument : options.Files) {
    // An argument may be NAME=FILE or just FILE. "G=dead.txt" gives "dead.txt"; without an equals
    // sign find returns npos, npos + 1 wraps to 0, and the whole argument is kept.
    inputs.push_back(argument.substr(argument.find('=') + 1));
  }
  if (!options.CombosFile.empty()) inputs.push_back(options.CombosFile);
  // Compared before the analysis, so that a picture about to replace one of its own inputs is
  // refused early.
  if (const int status = RefuseOutputOverInput(outFile, inputs, err); status != StatusSuccess) {
    return status;
  }

  // The loading: the frame by itself, or the combination or case --combo names.
  std::vector<LoadCase> cases;
  Loading loading;
  std::string of;
  FactorisedStructure structure;
  if (one) {
    // The single frame is stored as a case too, so the picture below takes its frame from
    // cases.front() on both paths.
    cases.resize(1);
    AnalysisOutcome outcome;
    if (!LoadAndFactorise(options.Files.front(), cases[0].Frame, structure, outcome, err)) {
      return StatusFailed;
    }
    loading = LoadingOfFrame(cases[0].Frame);
  } else {
    const std::string combo = options.Combos.empty() ? "" : options.Combos.front();
    CaseOptions read = options;
    // A --combo without an equals sign names a loading and defines none, so it is kept away from
    // the reader of combinations. "ULS1=1.35G" stays in the list to be read as a definition.
    if (combo.find('=') == std::string::npos) read.Combos.clear();
    std::vector<std::string> names, files;
    std::vector<Combination> combinations;
    if (const int status = ReadCaseArguments(read, names, files, combinations, err);
        status != StatusSuccess) {
      return status;
    }
    // Takes the part before the equals sign, or the whole text if there is none: "ULS1=1.35G" and
    // "ULS1" both give "ULS1". Without --combo the name is empty.
    const std::string name = combo.substr(0, combo.find('='));
    const auto named = std::find_if(combinations.begin(), combinations.end(),
                                    [&name](const Combination& c) { return c.Name == name; });
    const auto caseNamed = std::find(names.begin(), names.end(), name);
    // With no name given, a single load case is unambiguous and is used; several need a choice.
    // Both name checks come before the cases are loaded and solved.
    if (name.empty() && names.size() != 1) {
      return Usage(err, "several load cases: name the loading of the mode with --combo NAME");
    }
    if (!name.empty() && named == combinations.end() && caseNamed == names.end()) {
      return Usage(err, "--combo: no combination or load case is named " + name);
    }
    if (!LoadAndSolveCases(names, files, cases, err)) return StatusFailed;
    // A combination is looked at first, so it wins over a load case of the same name.
    if (named != combinations.end()) {
      loading = LoadingOfCombination(cases, *named);
      of = " of " + named->Name;
    } else {
      const std::size_t index =
          name.empty() ? 0 : static_cast<std::size_t>(caseNamed - names.begin());
      loading = LoadingOfFrame(cases[index].Frame);
      of = " of " + names[index];
    }
  }
  const FrameModel& frame = cases.front().Frame;
  // The single frame was factorised by LoadAndFactorise. For load cases the first frame's
  // structure stands for all of them.
  if (!one) structure = FactoriseStructure(frame, BandMemoryLimitBytes());

  return DrawModeShape(request, frame, structure, loading, of, nullptr, outFile, err);
}

// Draws a mode from a model file, which can hold masses, so both kinds of mode are possible. The
// choice of a loading matters only for buckling.
int PlotModelModeShape(const ModePlotRequest& request, const CaseOptions& options,
                       const ModelChoice& choice, std::string outFile, std::ostream& err) {
  if (const int status = RefuseBothModes(request, err); status != StatusSuccess) return status;
  const std::string& file = options.Files.front();
  if (outFile.empty()) outFile = DefaultPictureName(file);
  std::vector<std::string> inputs = {file};
  if (!options.CombosFile.empty()) inputs.push_back(options.CombosFile);
  if (const int status = RefuseOutputOverInput(outFile, inputs, err); status != StatusSuccess) {
    return status;
  }
  ModelRun run;
  if (const int status = ReadModelRun(file, options, choice, run, err); status != StatusSuccess) {
    return status;
  }
  // A negative index means that no group or case was chosen. A group, several combinations, or a
  // case together with a combination would leave more than one loading to draw.
  if (run.Group >= 0 || options.Combos.size() > 1 || (run.Case >= 0 && !options.Combos.empty())) {
    return Usage(err, "a mode is drawn of one loading: name it with --case NAME or --combo NAME");
  }
  const FrameMasses masses = ModelMasses(run.Source);
  const StabilityRequest asked{request.BucklingMode, false, request.VibrationMode};
  if (!MassesGiven(asked, file, &masses, err, "--vibration-mode")) return StatusFailed;
  std::vector<LoadCase> cases = ModelLoadCases(run.Source, file);
  FactorisedStructure structure = FactoriseStructure(cases.front().Frame, BandMemoryLimitBytes());
  // A vibration mode solves no loads, so the factorisation must be tested here and not left to
  // SolveOnStructure.
  if (structure.Outcome.Status != AnalysisStatus::Solved) {
    ReportRefusal(err, structure.Outcome);
    return StatusFailed;
  }
  // The vibration modes are the structure's, of no loading; a buckling mode is
  // of the combination or load case chosen, or of the only load case.
  Loading loading;
  std::string of;
  if (request.BucklingMode > 0) {
    if (!options.Combos.empty()) {
      // A combination draws on the results of the cases in its terms, so all the cases are solved
      // first; a single load case below needs just its own solution.
      if (!SolveCases(cases, err)) return StatusFailed;
      loading = LoadingOfCombination(cases, run.Shown.front());
      of = " of " + run.Shown.front().Name;
    } else if (run.Case >= 0 || cases.size() == 1) {
      // The index is negative when no case was chosen, which is allowed here only for a model with
      // one case; max turns it into 0.
      LoadCase& one = cases[static_cast<std::size_t>(std::max(run.Case, 0))];
      const AnalysisOutcome outcome = SolveOnStructure(one.Frame, structure);
      if (outcome.Status != AnalysisStatus::Solved) {
        ReportRefusal(err, outcome, cases.size() > 1 ? "Load case " + one.Name + ": " : "");
        return StatusFailed;
      }
      loading = LoadingOfFrame(one.Frame);
      // The caption names the load case only when there are others it could be confused with.
      if (cases.size() > 1) of = " of " + one.Name;
    } else {
      return Usage(err, file + " has " + std::to_string(cases.size()) +
                            " load cases: name the loading of the mode with --case NAME or "
                            "--combo NAME");
    }
  }
  // The first case's frame gives the geometry to draw, whichever case or combination supplied the
  // loading.
  return DrawModeShape(request, cases.front().Frame, structure, loading, of, &masses, outFile, err);
}

}  // namespace kestrel
