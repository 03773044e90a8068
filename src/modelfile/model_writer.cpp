// Writing a model file: the Model as JSON text, format and version first, one
// joint, member or load a line so that a person can read and edit it.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/load_kinds.h"
#include "modelfile/model_file.h"
#include "modelfile/model_names.h"

namespace kestrel {
namespace {

// The dump runs with no indent, so the text stays on one line, and with ASCII escaping off, so
// accented letters stay readable. The replace handler puts a replacement character where the bytes
// are not valid UTF-8; the default handler would throw there and no text would be written at all.
std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest text that reads back as the number; negative zero as -0.0,
// which a JSON reader does not take for the integer 0.
template <class Number>
std::string NumberText(Number value) {
  // A plain comparison can't tell -0.0 from 0.0, since the two compare equal, so the sign bit is
  // tested as well.
  if (value == 0 && std::signbit(value)) return "-0.0";
  return ShownNumber(value);
}

// One line of "key": value pairs inside braces, or the lines of an object
// whose members are written one a line.
class Line {
 public:
  // The opening brace is written with the first key, so an empty text_ means that no pair has been
  // added yet. Empty and Done both rest on this. Returning the line itself lets calls be chained.
  Line& Key(std::string_view key) {
    text_ += text_.empty() ? "{" : ", ";
    text_ += Quoted(key) + ": ";
    return *this;
  }
  // Number takes a float and Double a double, so each value reaches NumberText in its own width.
  // Widening a float first would bring out digits it never held: 0.1f as a double is
  // 0.10000000149011612.
  Line& Number(std::string_view key, float value) { return Raw(key, NumberText(value)); }
  Line& Double(std::string_view key, double value) { return Raw(key, NumberText(value)); }
  Line& Integer(std::string_view key, long long value) { return Raw(key, std::to_string(value)); }
  Line& Text(std::string_view key, std::string_view value) { return Raw(key, Quoted(value)); }
  // The value goes in as it stands, so it must already be valid JSON, such as the result of Words,
  // of another line's Done or of Quoted.
  Line& Raw(std::string_view key, const std::string& value) {
    Key(key);
    text_ += value;
    return *this;
  }
  bool Empty() const { return text_.empty(); }
  // The closing brace goes on the returned copy and not into text_, so the line itself stays open.
  // A line with no pairs gives "{}".
  std::string Done() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// "[" the words "]", each quoted.
std::string Words(std::initializer_list<std::pair<bool, std::string_view>> flagged) {
  std::string text = "[";
  for (const auto& [flag, word] : flagged) {
    if (!flag) continue;
    // The text starts as the bracket alone, so a size above 1 means a word is already there and a
    // comma is needed.
    if (text.size() > 1) text += ", ";
    text += Quoted(word);
  }
  return text + "]";
}

// Writes items, each of its own line, indented, between the brackets.
class Block {
 public:
  // Holds a reference to the caller's string, which must outlive the block. The caller writes the
  // opening bracket before the first Item, and Close supplies the matching one.
  Block(std::string& out, std::string indent) : out_(out), indent_(std::move(indent)) {}
  void Item(const std::string& text) {
    // The comma goes before each item but the first, so the last item never leaves a trailing
    // comma, which JSON does not allow.
    out_ += first_ ? "\n" : ",\n";
    out_ += indent_ + text;
    first_ = false;
  }
  // Ends the block, its closing bracket at the indent above the items.
  void Close(char bracket) {
    // With no items the closing bracket follows the opening one directly, giving "[]" or "{}" on
    // one line.
    if (!first_) {
      out_ += '\n';
      // Appends the indent from its third character on, which is two spaces less: items at four
      // spaces close at two, and the top block's items at two close at the margin. The indent must
      // have at least two characters, or append throws.
      out_.append(indent_, 2);
    }
    out_ += bracket;
  }

 private:
  std::string& out_;
  std::string indent_;
  bool first_ = true;
};

std::string ProjectLine(const ProjectInfo& p) {
  Line line;
  const std::pair<std::string_view, const std::string*> texts[] = {{"name", &p.ProjectName},
                                                                   {"location", &p.ProjectLocation},
                                                                   {"code", &p.ProjectCode},
                                                                   {"designer", &p.DesignerName},
                                                                   {"date", &p.ProjectDate}};
  for (const auto& [key, text] : texts) {
    if (!text->empty()) line.Text(key, *text);
  }
  // The firm is compared with the default and not with empty text, so the default name is left out
  // of the file.
  if (p.FirmName != DefaultFirmName) line.Text("firm", p.FirmName);
  if (!p.FrameDesignation.empty()) line.Text("designation", p.FrameDesignation);
  return line.Done();
}

// j is the joint's number counted from 1, not its index; ModelText passes the index plus one.
std::string JointLine(const ModelJoint& joint, std::size_t j) {
  Line line;
  line.Integer("joint", static_cast<long long>(j)).Number("x", joint.X).Number("y", joint.Y);
  const auto& r = joint.Restrained;
  if (r[0] || r[1] || r[2]) {
    line.Raw("restraints", Words({{r[0], "x"}, {r[1], "y"}, {r[2], "rotation"}}));
  }
  const auto& k = joint.Springs;
  if (k[0] != 0 || k[1] != 0 || k[2] != 0) {
    Line springs;
    static constexpr std::string_view Directions[] = {"x", "y", "rotation"};
    for (std::size_t i = 0; i < 3; ++i) {
      // Only the directions that have a spring get a key, so springs of 0, 250 and 0 give a single
      // "y" pair.
      if (k[i] != 0) springs.Number(Directions[i], k[i]);
    }
    line.Raw("springs", springs.Done());
  }
  // The angle is optional, so the test is whether one is set; an angle of zero is still written.
  if (joint.Inclined) line.Number("inclined_support", *joint.Inclined);
  return line.Done();
}

// The material a member reads as when it names none: its section's, or the
// model's only one; -1 when there is none to read.
int UnnamedMaterial(const Model& model, const ModelMember& member) {
  if (member.Section >= 0) {
    const int material = model.Sections[static_cast<std::size_t>(member.Section)].Material;
    // A section that names no material falls through to the model's only one, as if the member had
    // no section.
    if (material >= 0) return material;
  }
  return model.Materials.size() == 1 ? 0 : -1;
}

std::string MemberLine(const Model& model, const ModelMember& member, std::size_t m) {
  Line line;
  line.Integer("member", static_cast<long long>(m))
      .Integer("end1", member.End1)
      .Integer("end2", member.End2);
  if (member.Pinned[0] || member.Pinned[1]) {
    line.Raw("pinned", Words({{member.Pinned[0], "end1"}, {member.Pinned[1], "end2"}}));
  }
  if (member.Section >= 0) {
    line.Text("section", model.Sections[static_cast<std::size_t>(member.Section)].Name);
  } else {
    line.Number("I", member.Inertia).Number("A", member.Area);
    if (member.Depth != 0) line.Number("depth", member.Depth);
  }
  // The name is left out when the member would read the same without it. With one material in the
  // model and no section, material 0 goes unwritten; with two materials and no section,
  // UnnamedMaterial gives -1 and the name is written.
  if (member.Material >= 0 && member.Material != UnnamedMaterial(model, member)) {
    line.Text("material", model.Materials[static_cast<std::size_t>(member.Material)].Name);
  }
  if (member.FileValues != ModelMemberFileValues{}) {
    Line file;
    if (!member.FileValues.Tag.empty()) file.Text("tag", member.FileValues.Tag);
    if (member.FileValues.Spare1 != 0 || std::signbit(member.FileValues.Spare1)) {
      file.Number("spare1", member.FileValues.Spare1);
    }
    if (member.FileValues.Spare2 != 0 || std::signbit(member.FileValues.Spare2)) {
      file.Number("spare2", member.FileValues.Spare2);
    }
    line.Raw("frame_file", file.Done());
  }
  return line.Done();
}

// A load's value is written when it is not zero (a negative zero is kept).
bool Given(float value) { return value != 0 || std::signbit(value); }

std::string JointLoadLine(const ModelJointLoad& load) {
  Line line;
  line.Integer("joint", load.Joint);
  if (Given(load.X)) line.Number("x", load.X);
  if (Given(load.Y)) line.Number("y", load.Y);
  // A load of no value at all keeps its moment, so that it reads as a load.
  if (Given(load.Moment) || (!Given(load.X) && !Given(load.Y))) line.Number("moment", load.Moment);
  return line.Done();
}

std::string MemberLoadLine(const ModelMemberLoad& load) {
  const MemberLoad& l = load.Load;
  const LoadKindInfo* kind = FindLoadKind(l.LoadType);
  Line line;
  line.Integer("member", load.Member).Text("kind", LoadKindName(l.LoadType));
  // A known kind has its value written even when zero. A kind not found in the table gets the key
  // only for a value that is not plain zero.
  if (kind != nullptr || Given(l.LoadWeight)) line.Number(LoadValueKey(l.LoadType), l.LoadWeight);
  if (Given(l.LoadStart)) line.Number("start", l.LoadStart);
  // The length follows the same rule, but a known kind must also use a length for a zero one to be
  // written.
  if ((kind != nullptr && UsesLength(*kind)) || Given(l.LoadLength)) {
    line.Number("length", l.LoadLength);
  }
  return line.Done();
}

// A settlement of no value at all keeps the first direction its joint holds,
// so that it reads as one.
std::string SettlementLine(const Model& model, const ModelSettlement& settlement) {
  // Settlement joints are numbered from 1, so the number must lie between 1 and the count of
  // joints.
  const ModelJoint& joint = model.Joints[static_cast<std::size_t>(settlement.Joint - 1)];
  const bool none = !Given(settlement.X) && !Given(settlement.Y) && !Given(settlement.Rotation);
  // An inclined support counts as holding both x and y here, whatever the restraint flags say.
  const bool holdsX = joint.Restrained[0] || joint.Inclined.has_value();
  const bool holdsY = joint.Restrained[1] || joint.Inclined.has_value();
  Line line;
  line.Integer("joint", settlement.Joint);
  if (Given(settlement.X) || (none && holdsX)) line.Number("x", settlement.X);
  // At most one zero is written, trying x, then y, then rotation. A settlement of all zeros at a
  // joint held only in y gets "y" alone; where neither x nor y is held, it gets "rotation".
  if (Given(settlement.Y) || (none && holdsY && !holdsX)) line.Number("y", settlement.Y);
  if (Given(settlement.Rotation) || (none && !holdsX && !holdsY)) {
    line.Number("rotation", settlement.Rotation);
  }
  return line.Done();
}

std::string TemperatureLine(const ModelTemperature& t) {
  Line line;
  line.Integer("member", t.Member);
  // A zero change is written when there is no gradient either, so the line always carries a value
  // besides the member number.
  if (Given(t.Change) || !Given(t.Gradient)) line.Number("change", t.Change);
  if (Given(t.Gradient)) line.Number("gradient", t.Gradient);
  return line.Done();
}

// Writes "key": [items] as a block of the case's keys, one item a line.
template <class Item, class Text>
void WriteList(Block& keys, std::string_view key, const std::vector<Item>& items, Text text) {
  if (items.empty()) return;
  std::string list = Quoted(key) + ": [";
  Block lines(list, "        ");
  for (const Item& item : items) lines.Item(text(item));
  lines.Close(']');
  keys.Item(list);
}

void WriteCase(std::string& out, const Model& model, const ModelLoadCase& c) {
  if (c.JointLoads.empty() && c.MemberLoads.empty() && c.Settlements.empty() &&
      c.Temperatures.empty() && c.SelfWeight == 0) {
    out += "{}";
    return;
  }
  out += "{";
  Block keys(out, "      ");
  WriteList(keys, "joint_loads", c.JointLoads, JointLoadLine);
  WriteList(keys, "member_loads", c.MemberLoads, MemberLoadLine);
  // SettlementLine needs the model to look up the joint's restraints, so the lambda supplies it;
  // WriteList passes only the item.
  WriteList(keys, "settlements", c.Settlements, [&model](const ModelSettlement& settlement) {
    return SettlementLine(model, settlement);
  });
  WriteList(keys, "temperatures", c.Temperatures, TemperatureLine);
  if (c.SelfWeight != 0) keys.Item(Quoted("self_weight") + ": " + NumberText(c.SelfWeight));
  keys.Close('}');
}

std::string FrameFileLine(const ModelFrameFileValues& v) {
  Line line;
  // These values are optional, and the test is for presence: a stored zero is written and an
  // absent value gets no key.
  if (v.FormatNumber) line.Integer("format_number", *v.FormatNumber);
  if (v.HeaderSpare) line.Integer("header_spare", *v.HeaderSpare);
  if (v.SupportedJoints) line.Number("supported_joints", *v.SupportedJoints);
  if (v.SupportRestraints) line.Number("support_restraints", *v.SupportRestraints);
  if (v.FreeDofs) line.Number("free_dofs", *v.FreeDofs);
  if (!v.Aux.empty()) {
    std::string records = "[";
    for (const AuxRecord& aux : v.Aux) {
      if (records.size() > 1) records += ", ";
      records += '{';
      records += Quoted("texts");
      records += ": [";
      // The texts and values are told apart by position alone, so all three texts and all four
      // values are written, empty or zero ones included.
      records += Quoted(aux.AuxText1) + ", " + Quoted(aux.AuxText2) + ", " + Quoted(aux.AuxText3);
      records += "], ";
      records += Quoted("values");
      records += ": [";
      records += NumberText(aux.AuxValue1) + ", " + NumberText(aux.AuxValue2) + ", " +
                 NumberText(aux.AuxValue3) + ", " + NumberText(aux.AuxValue4);
      records += "]}";
    }
    line.Raw("aux_records", records + "]");
  }
  // Gives empty text and not "{}" when there is nothing to write; ModelText leaves out the whole
  // key on that sign.
  return line.Empty() ? std::string() : line.Done();
}

}  // namespace

// The top block writes straight into out, while each larger part is built in a string of its own
// and added with Item once its bracket is closed. Indices held in the model, such as those of
// materials, sections and cases, must be valid, since they are used without a range check.
std::string ModelText(const Model& model) {
  std::string out = "{";
  Block top(out, "  ");
  top.Item(Quoted("format") + ": " + Quoted(ModelFormatName));
  top.Item(Quoted("version") + ": " + std::to_string(ModelVersionNeeded(model)));
  // One unit being set is enough to write both, so the other may appear as empty text.
  if (!model.ForceUnit.empty() || !model.LengthUnit.empty()) {
    top.Item(Quoted("units") + ": " +
             Line().Text("force", model.ForceUnit).Text("length", model.LengthUnit).Done());
  }
  if (const std::string project = ProjectLine(model.Project); project != "{}") {
    top.Item(Quoted("project") + ": " + project);
  }

  // Materials, joints, members and load cases are written even when empty, as "{}" or "[]"; the
  // other lists are left out when they have no items.
  std::string materials = Quoted("materials") + ": {";
  Block materialItems(materials, "    ");
  for (const ModelMaterial& material : model.Materials) {
    Line line;
    line.Double("E", material.E);
    if (material.UnitWeight != 0) line.Number("unit_weight", material.UnitWeight);
    if (material.ThermalExpansion != 0) {
      line.Number("thermal_expansion", material.ThermalExpansion);
    }
    if (Given(material.MassDensity)) line.Number("mass_density", material.MassDensity);
    // The name is the key of a JSON object, so names must differ within the list. The same holds
    // for sections, load cases, combinations and groups.
    materialItems.Item(Quoted(material.Name) + ": " + line.Done());
  }
  materialItems.Close('}');
  top.Item(materials);

  if (!model.Sections.empty()) {
    std::string sections = Quoted("sections") + ": {";
    Block items(sections, "    ");
    for (const ModelSection& section : model.Sections) {
      Line line;
      line.Number("I", section.Inertia).Number("A", section.Area);
      if (section.Material >= 0) {
        line.Text("material", model.Materials[static_cast<std::size_t>(section.Material)].Name);
      }
      if (section.Depth != 0) line.Number("depth", section.Depth);
      // The section's density is optional, so a zero that was set is written, unlike a zero depth.
      if (section.MassDensity) line.Number("mass_density", *section.MassDensity);
      items.Item(Quoted(section.Name) + ": " + line.Done());
    }
    items.Close('}');
    top.Item(sections);
  }

  std::string joints = Quoted("joints") + ": [";
  Block jointItems(joints, "    ");
  for (std::size_t j = 0; j < model.Joints.size(); ++j) {
    jointItems.Item(JointLine(model.Joints[j], j + 1));
  }
  jointItems.Close(']');
  top.Item(joints);

  std::string members = Quoted("members") + ": [";
  Block memberItems(members, "    ");
  for (std::size_t m = 0; m < model.Members.size(); ++m) {
    memberItems.Item(MemberLine(model, model.Members[m], m + 1));
  }
  memberItems.Close(']');
  top.Item(members);

  std::string cases = Quoted("load_cases") + ": {";
  Block caseItems(cases, "    ");
  for (const ModelLoadCase& c : model.Cases) {
    std::string item = Quoted(c.Name) + ": ";
    WriteCase(item, model, c);
    caseItems.Item(item);
  }
  caseItems.Close('}');
  top.Item(cases);

  if (!model.Combinations.empty()) {
    std::string combinations = Quoted("combinations") + ": {";
    Block items(combinations, "    ");
    for (const Combination& combination : model.Combinations) {
      Line line;
      for (const CombinationTerm& term : combination.Terms) {
        // Term.Case is an index from 0 into the cases, written as the case's name with the factor
        // as its value. A combination without terms becomes "{}".
        line.Double(model.Cases[static_cast<std::size_t>(term.Case)].Name, term.Factor);
      }
      items.Item(Quoted(combination.Name) + ": " + line.Done());
    }
    items.Close('}');
    top.Item(combinations);
  }

  if (!model.Groups.empty()) {
    std::string groups = Quoted("groups") + ": {";
    Block items(groups, "    ");
    for (const ModelGroup& group : model.Groups) {
      std::string list = "[";
      for (int c : group.Combinations) {
        if (list.size() > 1) list += ", ";
        // Groups hold indices into the combinations, and the file holds names in their place, in
        // the group's order.
        list += Quoted(model.Combinations[static_cast<std::size_t>(c)].Name);
      }
      items.Item(Quoted(group.Name) + ": " + list + "]");
    }
    items.Close('}');
    top.Item(groups);
  }

  if (!model.JointMasses.empty()) {
    std::string masses = Quoted("joint_masses") + ": [";
    Block items(masses, "    ");
    for (const ModelJointMass& mass : model.JointMasses) {
      Line line;
      line.Integer("joint", mass.Joint);
      // A zero mass is written only when there is no rotation value, so the line never holds just
      // the joint number.
      if (Given(mass.Mass) || !Given(mass.Rotation)) line.Number("mass", mass.Mass);
      if (Given(mass.Rotation)) line.Number("rotation", mass.Rotation);
      items.Item(line.Done());
    }
    items.Close(']');
    top.Item(masses);
  }

  if (!model.CriticalLoadFactors.empty()) {
    std::string names = "[";
    for (const std::string& name : model.CriticalLoadFactors) {
      if (names.size() > 1) names += ", ";
      names += Quoted(name);
    }
    top.Item(Quoted("critical_load_factors") + ": " + names + "]");
  }

  if (const std::string values = FrameFileLine(model.FrameFileValues); !values.empty()) {
    top.Item(Quoted("frame_file") + ": " + values);
  }
  top.Close('}');
  out += '\n';
  return out;
}

}  // namespace kestrel
