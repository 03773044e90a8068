// The model file: a frame, its load cases, combinations and groups as one JSON
// document, made for people and for the programs that generate frames. The
// reader takes the bytes it is handed and gives a Model, whole, or refuses the
// first fault it finds, naming its place as a JSON path ("members[12].end2")
// and saying what is wrong and what is allowed; the writer gives the text of a
// Model. Between a Model and frames: the frame of each load case for the
// analysis, the Model of frames read from frame files, and what a frame file
// cannot hold of a Model. No screen, no files: the command line opens them.
//
// A model's numbers are single precision like the frame's (read from their
// decimal text straight to the nearest float, so that a model written from a
// frame reads back to the same frame), except the modulus and the combination
// factors, which are double precision as the frame file and the combinations
// text keep them. Its texts are UTF-8; a frame's are code page 437, and the
// caller maps them (ForEachModelText).
//
// Versions. A model names its format and version first. This program reads
// versions 1 to 3 and writes the lowest of them that holds the model; each
// version adds keys and reads the earlier ones as they are. A key (or a kind
// of load) of a later version is refused in an earlier one as unknown there.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/combination_text.h"
#include "analysis/load_cases.h"
#include "model/frame_model.h"
#include "model/masses.h"

namespace kestrel {

// Reading a model file (14xx).
constexpr int LocModelTooLarge = 1401;  // 5: more than ModelFileLimit bytes
constexpr int LocModelSyntax = 1402;    // 5, or 62 for a text cut short: not JSON
constexpr int LocModelFormat = 1403;    // 5: not a model, or a version this program cannot read
constexpr int LocModelKey = 1404;       // 5: a key unknown, given twice, or missing
constexpr int LocModelType = 1405;      // 5: a value of the wrong type
constexpr int LocModelValue = 1406;     // 5, or 6 beyond single precision: a value out of bounds
constexpr int LocModelName = 1407;      // 5: a name that is not one, or not of anything there
constexpr int LocModelStorage = 1408;   // 7: the model or its frames need more memory than there is
// Models and frames (14xx).
constexpr int LocModelOfFrame = 1411;  // 5: frames that ModelMisfit refuses

constexpr std::string_view ModelFormatName = "kestrel-model";
constexpr int ModelVersion = 3;  // the newest read
// Version 2 adds springs, inclined supports, settlements, temperatures, self
// weight, the member loads in global directions and concentrated moments, and
// the material and section values they need. Version 3 adds the masses
// (mass_density of materials and sections, and joint_masses) and the loadings
// whose critical load factor is found (critical_load_factors). A model is
// written in the lowest version that holds it (ModelVersionNeeded).
constexpr int SupportsAndLoadsVersion = 2;
constexpr int MassesVersion = 3;

// Most bytes of a model file; a larger one is refused as too large.
constexpr std::size_t ModelFileLimit = std::size_t{256} << 20;

// Most joints, members, or loads of one member, that a model may hold: a
// count is stored in single precision, whose whole numbers are exact up to
// here. Memory runs short long before in practice.
constexpr std::size_t ModelItemLimit = std::size_t{1} << 24;

// Longest text (project texts, member tags) and name (load cases,
// combinations, groups, sections, materials), in characters.
constexpr std::size_t ModelTextLimit = 255;
constexpr std::size_t ModelNameLimit = 64;

enum class ModelDirection { X = 0, Y = 1, Rotation = 2 };

struct ModelMaterial {
  std::string Name;
  double E = 0;                // modulus of elasticity, > 0
  float UnitWeight = 0;        // weight per volume, >= 0, for self weight
  float ThermalExpansion = 0;  // coefficient of thermal expansion, for temperatures
  float MassDensity = 0;       // mass per volume, >= 0; 0: none
};

struct ModelSection {
  std::string Name;
  float Inertia = 0;                 // I, >= 0
  float Area = 0;                    // A, >= 0
  int Material = -1;                 // index in Materials, -1: none named
  float Depth = 0;                   // across the member's y, >= 0, for temperature gradients
  std::optional<float> MassDensity;  // mass per volume, >= 0; its members' material's when none
};

struct ModelJoint {
  float X = 0;
  float Y = 0;
  std::array<bool, 3> Restrained{};  // by ModelDirection
  std::array<float, 3> Springs{};    // stiffness by ModelDirection, >= 0; 0 for none
  // An inclined support: the direction it holds the joint in, degrees
  // counter-clockwise from X (the joint rolls across it); X and Y not restrained.
  std::optional<float> Inclined;
};

// What only frame files carry of a member (no screen edits it).
struct ModelMemberFileValues {
  std::string Tag;
  float Spare1 = 0;
  float Spare2 = 0;
  friend bool operator==(const ModelMemberFileValues&, const ModelMemberFileValues&) = default;
};

struct ModelMember {
  int End1 = 0;  // joint numbers 1..joints, not equal
  int End2 = 0;
  std::array<bool, 2> Pinned{};  // end 1, end 2
  int Section = -1;              // index in Sections, -1: its own I and A
  float Inertia = 0;             // the section's when it has one
  float Area = 0;
  int Material = -1;  // index in Materials: its own, its section's, or the only one
  float Depth = 0;    // its section's, or its own when it has no section
  ModelMemberFileValues FileValues;
};

struct ModelJointLoad {
  int Joint = 0;  // 1..joints
  float X = 0;    // force in X
  float Y = 0;    // force in Y
  float Moment = 0;
};

struct ModelMemberLoad {
  int Member = 0;   // 1..members
  MemberLoad Load;  // as a frame holds it, LoadType 0..5
};

// A prescribed displacement of a joint's restrained directions.
struct ModelSettlement {
  int Joint = 0;  // 1..joints, each at most once a case
  float X = 0;    // at an inclined support, X and Y are the support's movement
  float Y = 0;
  float Rotation = 0;
};

struct ModelTemperature {
  int Member = 0;      // 1..members, each at most once a case
  float Change = 0;    // uniform
  float Gradient = 0;  // the +y face less the -y face
};

struct ModelLoadCase {
  std::string Name;  // IsCaseName
  std::vector<ModelJointLoad> JointLoads;
  std::vector<ModelMemberLoad> MemberLoads;  // a member's loads in the order listed
  std::vector<ModelSettlement> Settlements;
  std::vector<ModelTemperature> Temperatures;
  float SelfWeight = 0;  // the factor on the members' self weight, 0 for none
};

// A mass held at a joint: Mass moves with the joint in X and in Y, Rotation
// (a mass times a length squared) turns with it.
struct ModelJointMass {
  int Joint = 0;  // 1..joints, each at most once
  float Mass = 0;
  float Rotation = 0;
};

struct ModelGroup {
  std::string Name;
  std::vector<int> Combinations;  // indices in Combinations, each once
};

// What only frame files carry of a frame; a value not given is derived as a
// frame file of the model would hold it (ModelFileDefaults).
struct ModelFrameFileValues {
  std::optional<int> FormatNumber;         // FileFormatNumber, 16 bits
  std::optional<int> HeaderSpare;          // 16 bits
  std::optional<float> SupportedJoints;    // SupportedJointCount
  std::optional<float> SupportRestraints;  // SupportRestraintCount
  std::optional<float> FreeDofs;           // FreeDofCount
  std::vector<AuxRecord> Aux;              // at most AuxRecordLimit
};

struct Model {
  int Version = ModelVersion;
  std::string ForceUnit;  // labels only; both empty, or both given
  std::string LengthUnit;
  ProjectInfo Project;  // UTF-8; FirmName DefaultFirmName unless given
  std::vector<ModelMaterial> Materials;
  std::vector<ModelSection> Sections;
  std::vector<ModelJoint> Joints;    // joint j is Joints[j - 1]
  std::vector<ModelMember> Members;  // member m is Members[m - 1]
  std::vector<ModelLoadCase> Cases;  // at least one
  std::vector<Combination> Combinations;
  std::vector<ModelGroup> Groups;
  std::vector<ModelJointMass> JointMasses;
  // The load cases and combinations whose lowest critical load factor solve
  // finds without being asked, by name, each once.
  std::vector<std::string> CriticalLoadFactors;
  ModelFrameFileValues FrameFileValues;
};

// True when the bytes start (after blanks and a byte-order mark) with "{" or
// "[": a JSON text, meant for a model file; never a frame file, whose first
// byte is a digit, a blank or a double quote.
bool LooksLikeModel(std::string_view bytes);

// Reads a whole model from its bytes, or raises a RunTimeError whose detail
// names the place of the first fault and what is wrong there: 5 for a model
// that is wrong (not JSON, not a model, an unknown or missing key, a value of
// the wrong type or out of bounds, a name of nothing there), 62 for one cut
// short, 6 for a number beyond single precision, 7 (LocModelStorage) when it
// needs more memory than memoryLimitBytes (negative: no limit known) or than
// can be had. Nothing is kept of a model refused.
Model ReadModelText(std::string_view bytes, long long memoryLimitBytes = -1);

// The text of the model, one joint, member or load a line, that reads back as
// the same model: every float as the shortest text that reads back as it.
std::string ModelText(const Model& model);

// The lowest version that holds the model: MassesVersion when it has masses or
// critical_load_factors, else SupportsAndLoadsVersion when it has any of what
// that version adds, else 1.
int ModelVersionNeeded(const Model& model);

// The direction an inclined support at the angle given (degrees from X)
// holds its joint in, as a frame stores it: exact at the multiples of 90.
DirectionCosines HeldDirection(float degrees);

// The masses of the model for its natural frequencies: each member's mass
// density its section's, or its material's when the section gives none (or
// it has no section); the joint masses.
FrameMasses ModelMasses(const Model& model);

// The names of the model's load cases, in order.
std::vector<std::string> ModelCaseNames(const Model& model);

// Hands every text of the model that a frame holds too to map, with its place
// as a JSON path: the project texts, the member tags and the auxiliary texts
// (not the names and units).
void ForEachModelText(Model& model,
                      const std::function<void(std::string& text, const std::string& path)>& map);

// The frame values that only frame files carry, as a frame file of the model
// holds them when the model does not give them: FileFormatNumber, HeaderSpare
// 0, the joints with a restraint, the restraints, the free degrees of freedom.
ModelFrameFileValues ModelFileDefaults(const Model& model);

// Bytes the frames of the model's load cases take in memory.
long long ModelFramesBytes(const Model& model);

// The frame of every load case, named after it: the model's structure (its
// texts as they are in the model), the case's joint loads summed by direction
// and its member loads in the order listed, the geometry derived; the frame
// file values of the model, or their defaults. Raises 7 (LocModelStorage)
// when the frames take more than memoryLimitBytes (negative: no limit known),
// or more than can be had.
std::vector<LoadCase> LoadCasesOf(const Model& model, long long memoryLimitBytes = -1);

// What of load cases of one structure (frames read from frame files) a model
// cannot hold, named by load case, member or joint: a frame with fewer than
// two joints, a modulus that is not more than 0, a member without two joints,
// of length 0, or with a negative moment of inertia or area, a load off its
// member. Empty when a model holds them all. The structure of the first case
// is checked; that the others describe it is StructureDifference's to say.
std::string ModelMisfit(const std::vector<LoadCase>& cases);

// The model of load cases of one structure and combinations of them: the
// structure, project texts and frame-file values of the first case (texts as
// they are in the frame), one material "material" of its modulus, each member
// with its own I and A, each case's joint loads (a joint with any) and member
// loads (their types as whole numbers). Raises 5 (LocModelOfFrame) for cases
// that ModelMisfit refuses.
Model ModelOfCases(const std::vector<LoadCase>& cases, std::span<const Combination> combinations);

// What of the model a frame file cannot hold, named by member, joint or load
// case: more joints or members than a frame file takes, more loads on a member
// than it holds, a member from its higher-numbered joint, what version 2 adds
// (a spring, an inclined support, a settlement, a temperature, self weight, a
// load of a kind frame files do not hold), and masses and critical load
// factors. Empty when frame files hold all of it (texts aside, which the caller
// maps).
std::string FrameFileMisfit(const Model& model);

}  // namespace kestrel
