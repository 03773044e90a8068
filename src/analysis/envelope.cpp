#include "analysis/envelope.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace kestrel {

void TakeIntoEnvelope(EnvelopeValue& e, double value, int of, double at) {
  if (e.MaxOf < 0 || value > e.Max) {
    e.Max = value;
    e.MaxOf = of;
    e.MaxAt = at;
  }
  if (e.MinOf < 0 || value < e.Min) {
    e.Min = value;
    e.MinOf = of;
    e.MinAt = at;
  }
}

Envelope EnvelopeOf(const std::vector<LoadCase>& cases, std::span<const Combination> combinations,
                    bool deflections) {
  Envelope envelope;
  if (cases.empty()) return envelope;
  const FrameModel& structure = cases[0].Frame;
  const int dofs = DofsOf(JointTotal(structure)).Rotation;
  const int members = MemberTotal(structure);
  envelope.Displacement.assign(static_cast<std::size_t>(dofs) + 1, EnvelopeValue{});
  envelope.Reaction.assign(static_cast<std::size_t>(dofs) + 1, EnvelopeValue{});
  envelope.Members.assign(static_cast<std::size_t>(members) + 1, MemberEnvelope{});
  for (std::size_t k = 0; k < combinations.size(); ++k) {
    const std::vector<FactoredFrame> c = FramesOf(cases, combinations[k]);
    const int of = static_cast<int>(k);
    for (int d = 1; d <= dofs; ++d) {
      TakeIntoEnvelope(envelope.Displacement[d],
                       Combined(c, [d](const FrameModel& f) { return f.JointDisplacement[d]; }),
                       of);
      TakeIntoEnvelope(envelope.Reaction[d],
                       Combined(c, [d](const FrameModel& f) { return f.SupportReaction[d]; }), of);
    }
    for (int m = 1; m <= members; ++m) {
      for (int i = 1; i <= 6; ++i) {
        TakeIntoEnvelope(
            envelope.Members[m].EndForce[i],
            Combined(c, [m, i](const FrameModel& f) { return f.MemberEndForce[m][i]; }), of);
      }
    }
  }
  // The span extremes: the cases' states of a member once, each combination
  // superposed from them.
  std::vector<MemberState> states(cases.size());
  std::vector<ScaledState> parts;
  for (int m = 1; m <= members; ++m) {
    for (std::size_t c = 0; c < cases.size(); ++c) states[c] = MemberStateOf(cases[c].Frame, m);
    MemberEnvelope& member = envelope.Members[m];
    for (std::size_t k = 0; k < combinations.size(); ++k) {
      parts.clear();
      for (const CombinationTerm& term : combinations[k].Terms) {
        parts.push_back({term.Factor, &states[CaseIndex(cases, term)]});
      }
      const MemberState combined = CombineStates(parts);
      const MemberExtremes e = ExtremesOf(combined);
      const int of = static_cast<int>(k);
      TakeIntoEnvelope(member.Moment, e.MaxMoment.Value, of, e.MaxMoment.At);
      TakeIntoEnvelope(member.Moment, e.MinMoment.Value, of, e.MinMoment.At);
      TakeIntoEnvelope(member.Shear, e.MaxShear.Value, of, e.MaxShear.At);
      TakeIntoEnvelope(member.Shear, e.MinShear.Value, of, e.MinShear.At);
      if (deflections) {
        const MemberDeflections d = DeflectionsOf(combined);
        TakeIntoEnvelope(member.Deflection, d.Chord.Value, of, d.Chord.At);
        TakeIntoEnvelope(member.Displacement, d.Absolute.Value, of, d.Absolute.At);
      }
    }
  }
  return envelope;
}

namespace {

// The place between a and b where the moments of states first and second
// cross (first's the larger at a, second's at b): by halving, eight places at
// a time, to a billionth of the member's length.
double Crossing(const MemberState& first, const MemberState& second, double a, double b) {
  constexpr int Probes = 8;
  std::array<double, Probes> at{}, m1{}, m2{};
  while (b - a > 1.0E-9 * first.Length) {
    for (int i = 0; i < Probes; ++i) at[i] = a + (b - a) * (i + 1) / (Probes + 1);
    MomentsAt(first, at, m1);
    MomentsAt(second, at, m2);
    int last = -1;  // the last probe where first is still the larger
    for (int i = 0; i < Probes && m1[i] >= m2[i]; ++i) last = i;
    const double from = last < 0 ? a : at[last];
    b = last + 1 < Probes ? at[last + 1] : b;
    a = from;
  }
  return (a + b) / 2;
}

std::vector<EnvelopeValue> EnvelopeAt(std::span<const MemberState> states,
                                      const std::vector<double>& places) {
  std::vector<EnvelopeValue> along(places.size());
  std::vector<double> moments(places.size());
  for (std::size_t k = 0; k < states.size(); ++k) {
    MomentsAt(states[k], places, moments);
    for (std::size_t i = 0; i < places.size(); ++i) {
      TakeIntoEnvelope(along[i], moments[i], static_cast<int>(k), places[i]);
    }
  }
  return along;
}

// Where a concentrated moment of any state acts, the envelope of the sections
// just before it, put ahead of the section there (the one after it).
void AddBeforeJumps(std::span<const MemberState> states, std::vector<EnvelopeValue>& along) {
  std::vector<double> jumps;
  for (const MemberState& state : states) {
    for (double x : MomentJumps(state)) jumps.push_back(x);
  }
  if (jumps.empty()) return;
  std::sort(jumps.begin(), jumps.end());
  jumps.erase(std::unique(jumps.begin(), jumps.end()), jumps.end());
  for (const double x : jumps) {
    EnvelopeValue before;
    for (std::size_t k = 0; k < states.size(); ++k) {
      TakeIntoEnvelope(before, SectionAt(states[k], x, SectionSide::Before).Moment,
                       static_cast<int>(k), x);
    }
    const auto at = std::lower_bound(
        along.begin(), along.end(), x,
        [](const EnvelopeValue& value, double place) { return value.MaxAt < place; });
    along.insert(at, before);
  }
}

}  // namespace

std::vector<EnvelopeValue> MomentEnvelopeAlong(std::span<const MemberState> states, int n) {
  if (states.empty()) return {};
  // One section a place serves both sides of a point load: the moment is
  // continuous there. It jumps where a concentrated moment acts; the side
  // before it is added at the end.
  const double length = states.front().Length;
  n = std::max(n, 1);
  std::vector<double> places;
  for (int i = 0; i <= n; ++i) places.push_back(i == n ? length : length * i / n);
  for (const MemberState& state : states) {
    for (double x : DiagramBreaks(state)) places.push_back(x);
    const MemberExtremes e = ExtremesOf(state);
    places.push_back(e.MaxMoment.At);
    places.push_back(e.MinMoment.At);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::vector<EnvelopeValue> along = EnvelopeAt(states, places);
  // Where another combination takes over a curve between two sections, the
  // place where the two cross: the largest curve's smallest value, or the
  // smallest curve's largest, may lie there.
  std::vector<double> crossings;
  for (std::size_t i = 0; i + 1 < along.size(); ++i) {
    const EnvelopeValue &a = along[i], &b = along[i + 1];
    if (a.MaxOf != b.MaxOf && a.MaxOf >= 0 && b.MaxOf >= 0) {
      crossings.push_back(Crossing(states[static_cast<std::size_t>(a.MaxOf)],
                                   states[static_cast<std::size_t>(b.MaxOf)], places[i],
                                   places[i + 1]));
    }
    if (a.MinOf != b.MinOf && a.MinOf >= 0 && b.MinOf >= 0) {
      // The smallest at a is the larger at b: the same halving with the two
      // taken the other way round.
      crossings.push_back(Crossing(states[static_cast<std::size_t>(b.MinOf)],
                                   states[static_cast<std::size_t>(a.MinOf)], places[i],
                                   places[i + 1]));
    }
  }
  std::vector<EnvelopeValue> merged;
  if (crossings.empty()) {
    merged = std::move(along);
  } else {
    std::sort(crossings.begin(), crossings.end());
    crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
    std::vector<EnvelopeValue> more = EnvelopeAt(states, crossings);
    merged.reserve(along.size() + more.size());
    std::merge(along.begin(), along.end(), more.begin(), more.end(), std::back_inserter(merged),
               [](const EnvelopeValue& a, const EnvelopeValue& b) { return a.MaxAt < b.MaxAt; });
  }
  AddBeforeJumps(states, merged);
  return merged;
}

}  // namespace kestrel
