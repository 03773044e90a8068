#include "report/model_lines.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "format/masks.h"
#include "format/text.h"

namespace kestrel {
namespace {

constexpr std::string_view JointValuesMask = "###   +########.####  +########.####  +########.####";
constexpr std::string_view AngleMask = "###   +####.##   +#########.####";
constexpr std::string_view TemperatureMask =
    "###   +####.######  +####.####  +#####.###  +#####.###";
constexpr std::string_view WeightMask = "###   +#########.####  +#########.####";
constexpr std::string_view LoadKindMask =
    "### [##] \\                                  \\ +######.## #####.## #####.##";

bool Inclined(const FrameModel& frame, int joint) {
  const DirectionCosines& n = frame.JointSupportDirection[joint];
  return n.Cos != 0 || n.Sin != 0;
}

// The direction an inclined support holds, in degrees from +X (-180..180).
double HeldAngle(const FrameModel& frame, int joint) {
  const DirectionCosines& n = frame.JointSupportDirection[joint];
  return std::atan2(static_cast<double>(n.Sin), static_cast<double>(n.Cos)) * 180 /
         std::numbers::pi;
}

bool AnyOf(const OneBased<float>& table, const JointDofs& d) {
  return table[d.X] != 0 || table[d.Y] != 0 || table[d.Rotation] != 0;
}

// A table of the joints whose three values in table are not all 0.
void JointTable(const FrameModel& frame, const OneBased<float>& table, std::string_view title,
                const ReportLineOut& out) {
  std::string line;
  bool headed = false;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    if (!AnyOf(table, d)) continue;
    if (!headed) {
      out(Margin(title));
      out(Margin("Joint    ---- X ----     ---- Y ----  -- Rotation --"));
      headed = true;
    }
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, JointValuesMask, {j, table[d.X], table[d.Y], table[d.Rotation]});
    out(line);
  }
  if (headed) out("");
}

void InclinedTable(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  bool headed = false;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (!Inclined(frame, j)) continue;
    if (!headed) {
      out(Margin("========= Inclined Supports =========="));
      out(Margin("Joint   Held at deg"));
      headed = true;
    }
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, AngleMask.substr(0, 14), {j, HeldAngle(frame, j)});
    out(line);
  }
  if (headed) {
    out(Margin("Held along the direction given (from X, counter-clockwise);"));
    out(Margin("free across it."));
    out("");
  }
}

bool Heated(const FrameModel& frame, int m) {
  return frame.MemberTempChange[m] != 0 || frame.MemberTempGradient[m] != 0;
}

void TemperatureTable(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  bool headed = false;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    if (!Heated(frame, m)) continue;
    if (!headed) {
      out(Margin("=================== Member Temperatures ===================="));
      out(Margin("Mbr      Expansion        Depth      Change    Gradient"));
      headed = true;
    }
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, TemperatureMask,
                  {m, frame.MemberThermalCoeff[m], frame.MemberDepth[m], frame.MemberTempChange[m],
                   frame.MemberTempGradient[m]});
    out(line);
  }
  if (headed) {
    out(Margin("Gradient: the +y face (left of end 1 to end 2) less the -y face."));
    out("");
  }
}

void SelfWeightTable(const FrameModel& frame, const ReportLineOut& out) {
  if (frame.SelfWeightFactor == 0) return;
  std::string line;
  out(Margin("========== Self Weight ==========="));
  out(Margin("  Factor: " + NumberText(frame.SelfWeightFactor)));
  out(Margin("Mbr     Unit weight      Per length"));
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const std::optional<MemberLoad> load = SelfWeightOf(frame, m);
    if (!load) continue;
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, WeightMask, {m, frame.MemberUnitWeight[m], load->LoadWeight});
    out(line);
  }
  out(Margin("Per length: in -Y, factor x unit weight x area."));
  out("");
}

void ModelLoadTable(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  bool headed = false;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      const MemberLoad& load = frame.MemberLoads[m][n];
      const LoadKindInfo* kind = FindLoadKind(load.LoadType);
      if (kind == nullptr || kind->InFrameFiles) continue;
      if (!headed) {
        out(Margin("======================= Member Loads of the Model ====================="));
        out(Margin("Mbr  No  Kind                                     Weight    Start   Length"));
        headed = true;
      }
      line.assign(ReportLeftMargin - 1, ' ');
      AppendRowMask(line, LoadKindMask,
                    {m, n, kind->Name, load.LoadWeight, load.LoadStart, load.LoadLength});
      out(line);
    }
  }
  if (headed) {
    out(Margin("Weight: a total; for a spread load in X or Y an intensity per length,"));
    out(Margin("or per length of the projection where it says so."));
    out("");
  }
}

}  // namespace

bool HasSupportBeyondRestraints(const FrameModel& frame, int joint) {
  return Inclined(frame, joint) || AnyOf(frame.DofSpring, DofsOf(joint));
}

void ModelDescriptionLines(const FrameModel& frame, const ReportLineOut& out) {
  JointTable(frame, frame.DofSpring, "============= Springs ==============", out);
  JointTable(frame, frame.DofSettlement, "=========== Settlements ============", out);
  InclinedTable(frame, out);
  TemperatureTable(frame, out);
  SelfWeightTable(frame, out);
  ModelLoadTable(frame, out);
}

void InclinedReactionLines(const FrameModel& frame, const ReportLineOut& out) {
  std::string line;
  bool headed = false;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (!Inclined(frame, j)) continue;
    if (!headed) {
      out("");
      out(Margin("====== Reactions of Inclined Supports ======"));
      out(Margin("Joint   Held at deg    Along that direction"));
      headed = true;
    }
    line.assign(ReportLeftMargin - 1, ' ');
    AppendRowMask(line, AngleMask, {j, HeldAngle(frame, j), frame.InclinedReaction[j]});
    out(line);
  }
}

}  // namespace kestrel
