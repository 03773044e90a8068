// The envelope of load combinations: for every displacement, reaction, end
// force and span extreme, the largest and the smallest value over the
// combinations and the combination that gives it, and the moment envelope
// along a member.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "analysis/combination_text.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"

namespace kestrel {

// The largest and smallest value of one quantity over the combinations, with
// the index of the combination that gives each (the first of equal values),
// and for a span extreme its distance from end 1.
struct EnvelopeValue {
  double Max = 0;
  double Min = 0;
  int MaxOf = -1;
  int MinOf = -1;
  double MaxAt = 0;
  double MinAt = 0;
};

// Takes value, given by combination of at distance at from end 1, into e:
// the first of equal values keeps its place.
void TakeIntoEnvelope(EnvelopeValue& e, double value, int of, double at = 0);

struct MemberEnvelope {
  std::array<EnvelopeValue, 7> EndForce;  // 1..6 as MemberEndForce
  EnvelopeValue Moment;                   // largest span maximum, smallest span minimum
  EnvelopeValue Shear;
  // When asked: the largest and smallest deflection relative to the chord
  // (DeflectionsOf's Chord, signed) and the largest displacement of any point
  // (its Absolute, in Max; Min its smallest over the combinations).
  EnvelopeValue Deflection;
  EnvelopeValue Displacement;
};

// Displacements and end forces as the combinations' stored (rounded) values,
// so that each equals the one its combination's table shows; reactions of the
// restrained DOF (0 elsewhere); span extremes from ExtremesOf of each
// combination's member state.
struct Envelope {
  std::vector<EnvelopeValue> Displacement;  // 1..DofCount
  std::vector<EnvelopeValue> Reaction;      // 1..DofCount
  std::vector<MemberEnvelope> Members;      // 1..MemberCount
};

// The envelope of the combinations (at least one) of the solved cases; with
// deflections, the members' deflections too.
Envelope EnvelopeOf(const std::vector<LoadCase>& cases, std::span<const Combination> combinations,
                    bool deflections = false);

// The moment envelope along one member: states holds the member's state under
// each combination (as CombinationMemberState gives them), and the envelope is
// taken at n + 1 evenly spaced sections (as Stations), at every piece
// boundary of every state (DiagramBreaks), where a point load puts a peak, and
// where each state's moment is largest and smallest (ExtremesOf), and where
// the state that gives a curve changes between two of those, at the place
// where the two states' moments cross, ascending along the member, so that the
// extremes of both curves are those of their states; where a concentrated
// moment acts (MomentJumps), the section just before it as well, at the same
// distance and ahead of the one after it. EnvelopeValue.MaxAt
// and MinAt are the section's distance from end 1; MaxOf and MinOf index states. None for no
// states.
std::vector<EnvelopeValue> MomentEnvelopeAlong(std::span<const MemberState> states, int n);

}  // namespace kestrel
