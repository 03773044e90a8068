/*
 * Writes solved frames as JSON straight to a stream: either one set of results, or a run of load
 * cases with its combinations and, if there is one, their envelope. Forces, displacements and
 * equilibrium sums pass through round-off scales first, so that noise appears as zero.
 * WriteResultsJson works out the scales of its set and returns them; SendLoadCaseJson collects
 * them in the order of writing, because the envelope, which comes after the sets, is shown with
 * them. The helpers write whole objects or whole pairs of key and value, which keeps the writer's
 * nesting balanced.
 */
#include "output/solve_json.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/json_writer.h"

namespace kestrel {
namespace {

// The document goes out in pieces of about this size.
constexpr std::size_t JsonChunkBytes = 1 << 20;

// ------------------------------------------------------------------ JSON

// Every document is written as a stream (JsonWriter): each value as it is
// reached, nothing built as a document first, in pieces of about a megabyte.

// The values of one set of results as written: round-off as zero.
struct Shown {
  // Held by reference, so the scales have to outlive this object; WriteResultsJson keeps both as
  // locals, the scales declared first.
  const RoundOffScales& Scales;
  double operator()(ValueGroup group, double value) const { return Scales.Shown(group, value); }
};

// ShownSum takes the component as a number, 0 for x, 1 for y and 2 for the moment, so a key and
// its number have to be changed together.
void WriteSums(JsonWriter& json, const EquilibriumSums& sums, const RoundOffScales& scales,
               const AnalysisDiagnostics& d) {
  json.BeginObject();
  json.Key("x");
  json.Number(ShownSum(scales, d, 0, sums.X));
  json.Key("y");
  json.Number(ShownSum(scales, d, 1, sums.Y));
  json.Key("moment");
  json.Number(ShownSum(scales, d, 2, sums.Moment));
  json.EndObject();
}

void WriteDof(JsonWriter& json, const DofName& dof) {
  // The quotes belong to the texts, because Raw writes them without adding any.
  static constexpr std::string_view Directions[] = {"\"x\"", "\"y\"", "\"rotation\""};
  json.BeginObject();
  json.Key("joint");
  json.Integer(dof.Joint);
  json.Key("direction");
  // Directions 0, 1 and 2 pick x, y and rotation; the remainder makes a 3 wrap round to x instead
  // of reading past the table.
  json.Raw(Directions[dof.Direction % 3]);
  json.EndObject();
}

// The value comes apart from e because the caller has already put it through the round-off scales;
// only the position is taken from e itself.
void WriteExtreme(JsonWriter& json, std::string_view key, const ExtremeValue& e, double value) {
  json.Key(key);
  json.BeginObject();
  json.Key("value");
  json.Number(value);
  json.Key("at");
  json.Number(e.At);
  json.EndObject();
}

// A restraint, a spring or an inclined support.
bool Supported(const FrameModel& frame, const JointDofs& dofs) {
  return JointIsSupported(frame, JointOfDof(dofs.X));
}

// Joint j's three values of a per-DOF table: "joint", "x", "y" and the third
// key, of the groups given.
void WriteJointValues(JsonWriter& json, int j, const OneBased<float>& table, std::string_view third,
                      ValueGroup along, ValueGroup turning, const Shown& shown) {
  // The table is indexed by degree of freedom, not by joint; DofsOf gives joint j's three places
  // in it.
  const JointDofs dofs = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  json.Number(shown(along, table[dofs.X]));
  json.Key("y");
  json.Number(shown(along, table[dofs.Y]));
  json.Key(third);
  json.Number(shown(turning, table[dofs.Rotation]));
  json.EndObject();
}

// Joint j's reaction: "joint", "x", "y", "moment", and at an inclined support
// "normal", the reaction along the direction it holds.
void WriteReaction(JsonWriter& json, const FrameModel& frame, int j, const Shown& shown) {
  const JointDofs dofs = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  json.Number(shown(ValueGroup::Force, frame.SupportReaction[dofs.X]));
  json.Key("y");
  json.Number(shown(ValueGroup::Force, frame.SupportReaction[dofs.Y]));
  json.Key("moment");
  json.Number(shown(ValueGroup::Moment, frame.SupportReaction[dofs.Rotation]));
  const DirectionCosines& held = frame.JointSupportDirection[j];
  // Both cosines zero mark a joint without an inclined support. A real direction has at least one
  // that is not zero, for example Cos 0 and Sin 1, so both have to be tested.
  if (held.Cos != 0 || held.Sin != 0) {
    json.Key("normal");
    json.Number(shown(ValueGroup::Force, frame.InclinedReaction[j]));
  }
  json.EndObject();
}

// Entry 0 is a filler, so that 1 to 6 are the same numbers as in the end forces: 1 to 3 at the
// first end, 4 to 6 at the second.
constexpr std::string_view EndKeys[] = {"",           "axial_end1", "shear_end1", "moment_end1",
                                        "axial_end2", "shear_end2", "moment_end2"};
// Has to keep the order of EndKeys. Only entries 3 and 6 are moments; i = 4, for example, is
// axial_end2 and is measured as a force.
constexpr ValueGroup EndGroups[] = {ValueGroup::Force,  ValueGroup::Force, ValueGroup::Force,
                                    ValueGroup::Moment, ValueGroup::Force, ValueGroup::Force,
                                    ValueGroup::Moment};

// Member m's end forces, its span extremes and, when stations > 0, its
// stations.
void WriteMember(JsonWriter& json, const SolvedResults& results, const MemberExtremes& e, int m,
                 int stations, const Shown& shown) {
  const EndValues& f = results.Frame.MemberEndForce[m];
  json.BeginObject();
  json.Key("member");
  json.Integer(m);
  for (int i = 1; i <= 6; ++i) {
    json.Key(EndKeys[i]);
    json.Number(shown(EndGroups[i], f[static_cast<std::size_t>(i)]));
  }
  json.Key("extremes");
  json.BeginObject();
  WriteExtreme(json, "max_moment", e.MaxMoment, shown(ValueGroup::Moment, e.MaxMoment.Value));
  WriteExtreme(json, "min_moment", e.MinMoment, shown(ValueGroup::Moment, e.MinMoment.Value));
  WriteExtreme(json, "max_shear", e.MaxShear, shown(ValueGroup::Force, e.MaxShear.Value));
  WriteExtreme(json, "min_shear", e.MinShear, shown(ValueGroup::Force, e.MinShear.Value));
  json.EndObject();
  // With no stations asked for, the key is left out altogether instead of standing before an empty
  // array.
  if (stations > 0) {
    json.Key("stations");
    json.BeginArray();
    for (const MemberSection& section : Stations(results.StateOf(m), stations)) {
      json.BeginObject();
      json.Key("at");
      json.Number(section.At);
      json.Key("axial");
      json.Number(shown(ValueGroup::Force, section.Axial));
      json.Key("shear");
      json.Number(shown(ValueGroup::Force, section.Shear));
      json.Key("moment");
      json.Number(shown(ValueGroup::Moment, section.Moment));
      json.Key("transverse_displacement");
      json.Number(shown(ValueGroup::Translation, section.TransverseDisplacement));
      json.Key("axial_displacement");
      json.Number(shown(ValueGroup::Translation, section.AxialDisplacement));
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

// "units": the names of the units of the document's values, when named.
void WriteUnits(JsonWriter& json, const Units& units) {
  // Without named units the document has no "units" key at all, so a reader has to allow for its
  // absence.
  if (!units.Named()) return;
  json.Key("units");
  json.BeginObject();
  json.Key("force");
  json.String(UnitText(units, Quantity::Force));
  json.Key("length");
  json.String(UnitText(units, Quantity::Length));
  json.Key("moment");
  json.String(UnitText(units, Quantity::Moment));
  json.Key("rotation");
  json.String(UnitText(units, Quantity::Rotation));
  json.EndObject();
}

// The object of one set of results: displacements, member forces, reactions,
// equilibrium and diagnostics, round-off written as zero, then extra's keys;
// the scales its round-off was measured against.
RoundOffScales WriteResultsJson(JsonWriter& json, const SolvedResults& results, int stations,
                                const Units& units = {}, const JsonKeys& extra = {}) {
  const FrameModel& frame = results.Frame;
  const AnalysisDiagnostics& d = results.Diagnostics;
  // The order matters: the scales are worked out from the values along the members, and the
  // numbers written below need the scales. The same values supply each member's extremes further
  // down.
  const AlongMembers along = AlongMembersOf(results);
  const RoundOffScales scales = ScalesOf(results, along);
  const Shown shown{scales};
  const int joints = JointTotal(frame);
  // The object needs a place where a value may stand: the start of the document, or straight after
  // a key as in SendLoadCaseJson.
  json.BeginObject();
  WriteUnits(json, units);
  json.Key("displacements");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    WriteJointValues(json, j, frame.JointDisplacement, "rotation", ValueGroup::Translation,
                     ValueGroup::Rotation, shown);
  }
  json.EndArray();
  json.Key("member_forces");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    // Extremes is indexed by the member's own number, which starts at 1, so its entry 0 is not
    // read here.
    WriteMember(json, results, along.Extremes[static_cast<std::size_t>(m)], m, stations, shown);
  }
  json.EndArray();
  json.Key("reactions");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    // Joints without a support are passed over, so a place in this array is not a joint number:
    // with supports at joints 1 and 4 only, the second entry is joint 4.
    if (Supported(frame, DofsOf(j))) WriteReaction(json, frame, j, shown);
  }
  json.EndArray();
  json.Key("equilibrium");
  json.BeginObject();
  json.Key("joint_loads");
  WriteSums(json, d.JointLoads, scales, d);
  json.Key("member_loads");
  WriteSums(json, d.MemberLoads, scales, d);
  json.Key("reactions");
  WriteSums(json, d.Reactions, scales, d);
  json.Key("relative_residual");
  // Unlike the sums above, the residual is written without the round-off scales, so a tiny value
  // stays visible.
  json.Number(d.RelativeResidual);
  json.EndObject();
  json.Key("diagnostics");
  json.BeginObject();
  json.Key("unstiffened_dofs");
  json.BeginArray();
  for (const DofName& dof : d.UnstiffenedDofs) WriteDof(json, dof);
  json.EndArray();
  json.EndObject();
  // Called while the results object is still open, so extra has to write pairs of key and value
  // and close whatever it opens; otherwise the next EndObject would close the wrong container.
  if (extra) extra(json);
  json.EndObject();
  return scales;
}

// ------------------------------------------------------------------ envelope JSON

// The largest and smallest value with the names of the combinations that give
// them; with at, the distances of the span envelope as well.
void WriteEnvelopeValue(JsonWriter& json, const EnvelopeValue& e,
                        std::span<const std::string> names, bool at, ValueGroup group,
                        std::span<const RoundOffScales> scales) {
  // The largest and the smallest value may come from different combinations, so the scales of the
  // whole set are handed over, not those of a single one.
  const ShownEnvelope shown = ShownEnvelopeValue(e, group, scales);
  json.BeginObject();
  json.Key("max");
  json.Number(shown.Max);
  if (at) {
    json.Key("max_at");
    json.Number(e.MaxAt);
  }
  json.Key("max_combination");
  // MaxOf is only a reference to a combination; EnvelopeName finds its name, which goes through
  // String because a name may need escaping.
  json.String(EnvelopeName(names, e.MaxOf));
  json.Key("min");
  json.Number(shown.Min);
  if (at) {
    json.Key("min_at");
    json.Number(e.MinAt);
  }
  json.Key("min_combination");
  json.String(EnvelopeName(names, e.MinOf));
  json.EndObject();
}

// Joint j's envelope of a per-DOF table: "joint", "x", "y" and the third key.
void WriteJointEnvelope(JsonWriter& json, int j, const std::vector<EnvelopeValue>& values,
                        std::string_view third, std::span<const std::string> names,
                        ValueGroup along, ValueGroup turning,
                        std::span<const RoundOffScales> scales) {
  const JointDofs d = DofsOf(j);
  json.BeginObject();
  json.Key("joint");
  json.Integer(j);
  json.Key("x");
  // A joint's value has no distance along a span, hence the false here and in the two calls below,
  // which leaves out "max_at" and "min_at".
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.X)], names, false, along, scales);
  json.Key("y");
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.Y)], names, false, along, scales);
  json.Key(third);
  WriteEnvelopeValue(json, values[static_cast<std::size_t>(d.Rotation)], names, false, turning,
                     scales);
  json.EndObject();
}

// The frame gives only the counts and the supported joints; the values come from the envelope. The
// scales have to be those of the sets the envelope was taken over, the cases with overCases and
// the combinations without. An empty group leaves out its key.
void WriteEnvelopeJson(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                       std::span<const std::string> names, bool overCases,
                       std::span<const RoundOffScales> scales, const std::string& group = {}) {
  const int joints = JointTotal(frame);
  json.BeginObject();
  json.Key("over");
  json.Raw(overCases ? "\"cases\"" : "\"combinations\"");
  if (!group.empty()) {
    json.Key("group");
    json.String(group);
  }
  json.Key("displacements");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    WriteJointEnvelope(json, j, envelope.Displacement, "rotation", names, ValueGroup::Translation,
                       ValueGroup::Rotation, scales);
  }
  json.EndArray();
  json.Key("member_forces");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    json.BeginObject();
    json.Key("member");
    json.Integer(m);
    for (int i = 1; i <= 6; ++i) {
      json.Key(EndKeys[i]);
      // EndForce is numbered like EndKeys and EndGroups, so one index from 1 to 6 picks the key,
      // the value and its group together.
      WriteEnvelopeValue(json, envelope.Members[static_cast<std::size_t>(m)].EndForce[i], names,
                         false, EndGroups[i], scales);
    }
    json.EndObject();
  }
  json.EndArray();
  json.Key("reactions");
  json.BeginArray();
  for (int j = 1; j <= joints; ++j) {
    // The same test as in WriteResultsJson, so for the same frame both reaction arrays list the
    // same joints in the same order.
    if (Supported(frame, DofsOf(j))) {
      WriteJointEnvelope(json, j, envelope.Reaction, "moment", names, ValueGroup::Force,
                         ValueGroup::Moment, scales);
    }
  }
  json.EndArray();
  json.Key("member_extremes");
  json.BeginArray();
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
    json.BeginObject();
    json.Key("member");
    json.Integer(m);
    json.Key("moment");
    WriteEnvelopeValue(json, e.Moment, names, true, ValueGroup::Moment, scales);
    json.Key("shear");
    WriteEnvelopeValue(json, e.Shear, names, true, ValueGroup::Force, scales);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// A writer that sends its pieces to out.
JsonWriter::Sink SendTo(std::ostream& out) {
  // The stream is captured by reference and has to live as long as the writer that holds this
  // sink.
  return [&out](std::string_view piece) { Send(out, piece); };
}

}  // namespace

// Writes one set of results as a complete document. The returned scales are dropped, since no
// envelope follows that would need them.
void SendSolveJson(std::ostream& out, const SolvedResults& results, int stations,
                   const Units& units, const JsonKeys& extra) {
  JsonWriter json(SendTo(out), JsonChunkBytes);
  WriteResultsJson(json, results, stations, units, extra);
  // The writer does not send its remaining text when it is destroyed, so without this call
  // everything after the last full piece would be lost.
  json.Finish();
}

void WriteUnitsKey(JsonWriter& json, const Units& units) { WriteUnits(json, units); }

// For callers with a JsonWriter of their own, who write the key before it and call Finish
// themselves. The scales returned are the kind WriteEnvelopeObject takes, one for each set.
RoundOffScales WriteResultObject(JsonWriter& json, const SolvedResults& results, int stations,
                                 const Units& units, const JsonKeys& extra) {
  return WriteResultsJson(json, results, stations, units, extra);
}

void WriteEnvelopeObject(JsonWriter& json, const FrameModel& frame, const Envelope& envelope,
                         std::span<const std::string> names, bool overCases,
                         std::span<const RoundOffScales> scales) {
  // No group is passed on, so an envelope written this way has no "group" key.
  WriteEnvelopeJson(json, frame, envelope, names, overCases, scales);
}

void SendLoadCaseJson(std::ostream& out, const LoadCaseRun& run) {
  JsonWriter json(SendTo(out), JsonChunkBytes);
  json.BeginObject();
  WriteUnits(json, run.UnitNames);
  json.Key("cases");
  json.BeginObject();
  // The round-off of each case and combination, for the envelope's values.
  std::vector<RoundOffScales> caseScales, combinationScales;
  for (const LoadCase& loadCase : run.Cases) {
    // EscapedKey and not Key, as a case name may hold quotes, backslashes or bytes that are not
    // UTF-8.
    json.EscapedKey(loadCase.Name);
    // The set is written with default units and no extra keys; the run's units stand once at the
    // top of the document. One entry is added per case, so caseScales keeps the order of
    // run.Cases.
    caseScales.push_back(WriteResultsJson(
        json, ResultsOfFrame(loadCase.Frame, loadCase.Outcome.Diagnostics), run.Stations));
  }
  json.EndObject();
  json.Key("combinations");
  json.BeginObject();
  // Each combination is written inside the callback, and only its scales are kept afterwards for
  // the envelope.
  ForEachCombination(run, [&](const Combination& combination, const SolvedResults& results) {
    json.EscapedKey(combination.Name);
    combinationScales.push_back(WriteResultsJson(json, results, run.Stations));
  });
  json.EndObject();
  if (run.EnvelopeOf != nullptr) {
    json.Key("envelope");
    // The first case's frame supplies the joints, members and supports for the whole envelope, so
    // a run with an envelope needs at least one case. This has to come after both loops, which
    // fill the lists of scales.
    WriteEnvelopeJson(json, run.Cases.front().Frame, *run.EnvelopeOf, run.EnvelopeNames,
                      run.EnvelopeOverCases, run.EnvelopeOverCases ? caseScales : combinationScales,
                      run.EnvelopeGroup);
  }
  // Adds keys at the top level, beside "cases" and "combinations", and has to leave the document's
  // object open for the EndObject that follows.
  if (run.Extra) run.Extra(json);
  json.EndObject();
  json.Finish();
}

}  // namespace kestrel
