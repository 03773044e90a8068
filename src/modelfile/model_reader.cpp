// Reading a model file: the JSON text into a document of its values (numbers
// kept as their text), then the document walked key by key into a Model, each
// value checked where it is found and each name where it is used.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "analysis/stages.h"
#include "core/allocation.h"
#include "core/errors.h"
#include "format/units.h"
#include "model/load_kinds.h"
#include "modelfile/model_file.h"
#include "modelfile/model_names.h"

namespace kestrel {
namespace {

// ------------------------------------------------------------------ the document

enum class NodeKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

// Nodes refer to one another and to their text by position, not by pointer, so the vectors may
// grow while the document is being built. Start means a place in Children or in Text depending on
// Kind; for Null and Boolean neither Start nor Count is used.
struct Node {
  NodeKind Kind = NodeKind::Null;
  bool Truth = false;
  std::uint32_t Count = 0;  // Array: items; Object: members; Number, String: bytes of text
  std::size_t Start = 0;    // Array, Object: first child in Children; Number, String: in Text
};

// Every value of the JSON text. An object's children are its members, each a
// key (a String node) and its value, in the order of the text.
struct Document {
  std::vector<Node> Nodes;
  std::vector<std::uint32_t> Children;
  std::string Text;
  std::uint32_t Root = 0;

  const Node& operator[](std::uint32_t n) const { return Nodes[n]; }
  // The view points into Text and is good only as long as Text is not changed or destroyed; the
  // reader copies what the model keeps.
  std::string_view TextOf(std::uint32_t n) const {
    return std::string_view(Text).substr(Nodes[n].Start, Nodes[n].Count);
  }
  // For an object, child 2 * i is the key of member i and 2 * i + 1 its value; Count gives
  // members, so an object has twice Count children. The caller keeps i within that.
  std::uint32_t Child(std::uint32_t n, std::size_t i) const { return Children[Nodes[n].Start + i]; }
};

// A model is never nested more deeply than this; a deeper text is refused
// before its nesting takes memory.
constexpr std::size_t DepthLimit = 32;

// A refusal found while parsing. The builder stores it and returns false, which makes the parser
// stop; ReadModelText raises it afterwards.
struct Fault {
  int Code = 0;
  int Location = 0;
  std::string Message;
};

// Builds the document from the parser's events and keeps the place being
// read, so that a text that is not JSON is refused naming it.
class DocumentBuilder {
 public:
  // Takes the whole text's size only to tell a text that breaks off from one with a mistake inside
  // it; a negative memory limit means no limit. Building goes by three moves: Open stores a
  // container, Add stores a value in the one open around it, and Close files the finished
  // container's children.
  DocumentBuilder(Document& document, std::size_t textBytes, long long memoryLimitBytes)
      : doc_(document), textBytes_(textBytes), limit_(memoryLimitBytes) {}

  bool null() { return Add(Node{}); }
  bool boolean(bool value) { return Add(Node{NodeKind::Boolean, value, 0, 0}); }
  bool number_integer(std::int64_t value) { return Integer(value); }
  bool number_unsigned(std::uint64_t value) { return Integer(value); }
  // The parser's own double is ignored and the number's text kept, so that Single can later round
  // the decimal text to float in one step.
  bool number_float(double, const std::string& text) { return AddText(NodeKind::Number, text); }
  bool string(std::string& text) { return AddText(NodeKind::String, text); }
  bool binary(nlohmann::json::binary_t&) { return false; }  // never in a JSON text
  bool start_object(std::size_t) { return Open(NodeKind::Object); }
  bool start_array(std::size_t) { return Open(NodeKind::Array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // A key is stored but, unlike a value, does not pass through ValueDone, which would clear Keyed
  // again. From here until the value is done the path in a message includes this key. The parser
  // reports keys only inside an object, so open_ is not empty.
  bool key(std::string& text) {
    open_.back().Key = text;
    open_.back().Keyed = true;
    return Push(NodeKind::String, text, false);
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // Sorts the parser's failure into three: a number too large, a text that ends early, and any
    // other mistake. The library's bracketed tag at the front of its message is cut off, and the
    // rest is escaped as bytes because it may quote text that is not valid UTF-8.
    std::string what = e.what();
    const std::size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what.erase(0, bracket + 2);
    what = Escaped(what, true);
    const std::string at = PlaceText();
    const std::string prefix = (at.empty() ? "the model" : at) + ": ";
    // 406 is the library's id for a number beyond double precision. Its message ends with the
    // number in single quotes, so for "number overflow parsing '1e999'" the substring after the
    // first quote, one character short of the end, is 1e999.
    if (e.id == 406) {
      const std::size_t quote = what.find('\'');
      const std::string number = quote == std::string::npos
                                     ? std::string()
                                     : what.substr(quote + 1, what.size() - quote - 2);
      fault_ = {ErrOverflow, LocModelValue,
                prefix + number + " lies beyond single precision" + NumberBoundText()};
    } else if (position >= textBytes_ || what.find("end of input") != std::string::npos) {
      // Either sign is enough: the fault lies at the end of the text, or the parser says that it
      // met the end of input. This gets its own code, so a file cut short can be told from one
      // that is malformed.
      fault_ = {ErrInputPastEnd, LocModelSyntax,
                prefix + "the text ends" + Where(what) + " before the model does: it is cut short"};
    } else {
      // "parse error at line 3, column 7: syntax error while parsing value - invalid literal"
      const std::size_t dash = what.find(" - ");
      const std::string fault = dash == std::string::npos ? what : what.substr(dash + 3);
      fault_ = {ErrInvalidArgument, LocModelSyntax,
                prefix + "not JSON" + Where(what) + ": " + fault};
    }
    return false;
  }

  const std::optional<Fault>& FaultFound() const { return fault_; }

  // " at line 3, column 7" of the parser's message, or nothing.
  static std::string Where(const std::string& what) {
    const std::size_t at = what.find("line ");
    // When "line " is missing, at is npos; searching from there finds nothing, and the test below
    // returns an empty text.
    const std::size_t colon = what.find(':', at);
    if (at == std::string::npos || colon == std::string::npos) return {};
    return " at " + what.substr(at, colon - at);
  }

  static std::string NumberBoundText() {
    return " (a number of a model is at most 3.4028235e+38 in size)";
  }

 private:
  // One container that has been opened and not yet closed. Its children are those in pending_ from
  // PendingStart on; Items is the index of the array item being read, as it grows only after a
  // value is complete.
  struct Container {
    std::uint32_t Node = 0;
    std::size_t PendingStart = 0;
    bool Object = false;
    bool Keyed = false;  // an object's key has been read
    std::string Key;     // the last key of an object
    std::size_t Items = 0;
  };

  template <class Whole>
  bool Integer(Whole value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return AddText(NodeKind::Number,
                   std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }

  bool AddText(NodeKind kind, std::string_view text) { return Push(kind, text, true); }

  // The node's Start is the size of Text before the append, so the node has to be made first. The
  // flag value tells a value from a key: a key is only stored, while a value also moves on the
  // container around it.
  bool Push(NodeKind kind, std::string_view text, bool value) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return TooLarge();
    Node node{kind, false, static_cast<std::uint32_t>(text.size()), doc_.Text.size()};
    doc_.Text.append(text);
    return value ? Add(node) : Store(node);
  }

  // A value: its node, placed in the container open around it.
  bool Add(const Node& node) {
    if (!Store(node)) return false;
    ValueDone();
    return true;
  }

  // After a value of the container open around it: an object waits for its
  // next key, an array counts an item more.
  void ValueDone() {
    if (open_.empty()) return;
    if (open_.back().Object) {
      open_.back().Keyed = false;
    } else {
      ++open_.back().Items;
    }
  }

  // Files a node under the container open at this moment, or as the root when none is. Open calls
  // this before it puts the new container on open_, so that the container becomes a child of its
  // parent and not of itself.
  bool Store(const Node& node) {
    if (doc_.Nodes.size() >= std::numeric_limits<std::uint32_t>::max()) return TooLarge();
    const auto index = static_cast<std::uint32_t>(doc_.Nodes.size());
    doc_.Nodes.push_back(node);
    if (open_.empty()) {
      doc_.Root = index;
    } else {
      pending_.push_back(index);
    }
    // Memory is measured at one node in 4096 (index 0, 4096, 8192 and so on), which keeps the test
    // cheap; between two tests the memory held may pass the limit.
    if ((index & 0xFFF) == 0 && limit_ >= 0 && HeldBytes() > limit_) return TooLarge();
    return true;
  }

  bool Open(NodeKind kind) {
    // Checked before the node is stored, so a text of nothing but opening brackets stops at the
    // 33rd with little memory taken.
    if (open_.size() >= DepthLimit) {
      fault_ = {ErrInvalidArgument, LocModelSyntax,
                PlaceText() + ": nested more deeply than any model is (" +
                    std::to_string(DepthLimit) + " levels)"};
      return false;
    }
    // The index is taken before Store adds the node there, and PendingStart after it, so that the
    // container's own entry in pending_, which belongs to its parent, is not among its children.
    const auto index = static_cast<std::uint32_t>(doc_.Nodes.size());
    if (!Store(Node{kind, false, 0, 0})) return false;
    open_.push_back(Container{index, pending_.size(), kind == NodeKind::Object, false, {}, 0});
    return true;
  }

  bool Close() {
    // Moves the container's children from pending_ to Children, where they lie side by side. For
    // [1, {"a": 2}] the nodes 0 to 4 are the array, 1, the object, "a" and 2. Closing the object
    // writes 3, 4 to Children (Start 0, Count 1) and leaves 1, 2 pending; closing the array
    // appends 1, 2 (Start 2, Count 2).
    const Container done = std::move(open_.back());
    open_.pop_back();
    Node& node = doc_.Nodes[done.Node];
    const std::size_t children = pending_.size() - done.PendingStart;
    node.Start = doc_.Children.size();
    // An object has a key and a value pending for each member, hence half.
    node.Count = static_cast<std::uint32_t>(done.Object ? children / 2 : children);
    doc_.Children.insert(doc_.Children.end(),
                         pending_.begin() + static_cast<long>(done.PendingStart), pending_.end());
    pending_.resize(done.PendingStart);
    // The container has been popped by now, so this marks it as a finished value of its parent.
    ValueDone();
    return true;
  }

  long long HeldBytes() const {
    // Counts capacities, not sizes, since a vector holds the memory it has reserved; 4 is the size
    // of an index into Nodes.
    return static_cast<long long>(doc_.Nodes.capacity() * sizeof(Node) +
                                  (doc_.Children.capacity() + pending_.capacity()) * 4 +
                                  doc_.Text.capacity());
  }

  bool TooLarge() {
    fault_ = {ErrOutOfMemory, LocModelStorage,
              "the model needs more memory than is available to read it"};
    return false;
  }

  // The path of the value being read: each open object's key, each open
  // array's item.
  std::string PlaceText() const {
    std::string path;
    for (const Container& o : open_) {
      if (o.Object) {
        // An object whose next key has not come yet ends the path, so the fault is laid to the
        // object itself. While y of the second joint is read, the path is joints[1].y.
        if (!o.Keyed) break;
        path += PathKey(o.Key, path.empty());
      } else {
        path += '[';
        path += std::to_string(o.Items);
        path += ']';
      }
    }
    return path;
  }

  Document& doc_;
  std::size_t textBytes_;  // of the whole text: a fault at its end is a text cut short
  long long limit_;
  std::vector<Container> open_;
  std::vector<std::uint32_t> pending_;  // the children of the open containers
  std::optional<Fault> fault_;
};

// ------------------------------------------------------------------ places and faults

// A place in the document, as a chain to the root; its path is made only for
// a fault.
struct Place {
  // A pointer, not a copy: the parent has to stay alive for as long as a place made from it is
  // used.
  const Place* Parent = nullptr;
  std::string_view Key;  // an object's member, or
  long Index = -1;       // an array's item
};

std::string PathOf(const Place& place) {
  // Goes up to the root first and adds keys and indices on the way back, so root, "joints", item
  // 1, "x" comes out as joints[1].x. Items count from 0, while joints and members are numbered
  // from 1.
  if (place.Parent == nullptr) return {};
  std::string path = PathOf(*place.Parent);
  if (place.Index >= 0) return path + "[" + std::to_string(place.Index) + "]";
  return path + PathKey(place.Key, path.empty());
}

Place KeyPlace(const Place& parent, std::string_view key) { return Place{&parent, key, -1}; }
Place ItemPlace(const Place& parent, std::size_t index) {
  return Place{&parent, {}, static_cast<long>(index)};
}

[[noreturn]] void Fail(const Place& place, std::string message, int location = LocModelValue,
                       int code = ErrInvalidArgument) {
  // The path is put together only here, on the way to the error, so reading without a fault spends
  // no time on it. The root's empty path is shown as "the model".
  const std::string path = PathOf(place);
  RaiseError(code, location, (path.empty() ? "the model" : path) + ": " + message);
}

std::string_view KindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::Null:
      return "null";
    case NodeKind::Boolean:
      return "true or false";
    case NodeKind::Number:
      return "a number";
    case NodeKind::String:
      return "a string";
    case NodeKind::Array:
      return "an array";
    case NodeKind::Object:
      return "an object";
  }
  return "a value";
}

// The value as a fault names it: "the string "3.5"", "the number 7", "an array".
std::string Shown(const Document& doc, std::uint32_t n) {
  const Node& node = doc[n];
  switch (node.Kind) {
    case NodeKind::Number:
      return "the number " + std::string(doc.TextOf(n));
    case NodeKind::String: {
      const std::string_view text = doc.TextOf(n);
      // Shows at most 40 bytes. A byte of the form 10xxxxxx continues a character, so the cut
      // moves back to where that character starts: with a two-byte character in bytes 39 and 40,
      // the text shown is 39 bytes long.
      std::size_t shown = std::min<std::size_t>(text.size(), 40);
      while (shown < text.size() && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) {
        --shown;  // not inside a character
      }
      const bool cut = shown < text.size();
      return "the string \"" + Escaped(text.substr(0, shown)) + (cut ? "...\"" : "\"");
    }
    case NodeKind::Boolean:
      return node.Truth ? "true" : "false";
    default:
      return std::string(KindName(node.Kind));
  }
}

// A value of the wrong kind is refused under LocModelType, apart from one with a wrong content.
// With what given, the message reads "a joint is an object, not the number 7"; without it, "an
// object, not the number 7".
void Expect(const Document& doc, std::uint32_t n, NodeKind kind, const Place& place,
            std::string_view what = {}) {
  if (doc[n].Kind == kind) return;
  const std::string expected = what.empty()
                                   ? std::string(KindName(kind))
                                   : std::string(what) + " is " + std::string(KindName(kind));
  Fail(place, expected + ", not " + Shown(doc, n), LocModelType);
}

// The characters (code points) of a UTF-8 text, which the parser has checked.
std::size_t Characters(std::string_view text) {
  // A character has exactly one byte that is not of the form 10xxxxxx, so counting those counts
  // characters: one of three bytes counts once.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A control character: C0, DEL, or C1 (U+0080..U+009F, bytes C2 80..C2 9F).
bool HasControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

// Edit distance of two keys, letters compared without case.
std::size_t Distance(std::string_view a, std::string_view b) {
  // Keeps one row of the edit table. row[j] still holds the value of the line before until it is
  // overwritten, row[j - 1] the new one, and diagonal the old value to the left. "lenght" and
  // "length" differ by 2, as two letters standing in the wrong order cost two replacements.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Listed(std::span<const std::string_view> words) {
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    list += i == 0 ? "" : i + 1 == words.size() ? " and " : ", ";
    list += words[i];
  }
  return list;
}

// ------------------------------------------------------------------ objects

// An object of known keys: each key once, none unknown (refused naming the
// nearest known key), each found by name.
class Fields {
 public:
  // Checks the keys of the whole object before one of its values is read. As an unknown or
  // repeated key ends the reading at once, no more keys are passed than known has, and comparing a
  // key with the ones before it stays cheap. Where the caller takes known from Keys, a key of a
  // later version is refused here as unknown.
  Fields(const Document& doc, std::uint32_t object, const Place& place,
         std::span<const std::string_view> known, std::string_view what)
      : doc_(doc), object_(object), place_(place), known_(known), what_(what) {
    Expect(doc, object, NodeKind::Object, place, what_);
    const std::uint32_t count = doc[object].Count;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::string_view key = KeyAt(i);
      if (std::find(known.begin(), known.end(), key) == known.end()) Unknown(key);
      for (std::uint32_t k = 0; k < i; ++k) {
        if (KeyAt(k) == key) Fail(KeyPlace(place, key), "given twice", LocModelKey);
      }
    }
  }

  // Gives the value's node, not the key's. An empty answer means that the key was not given, which
  // differs from a value of null: that is found, and then refused by its kind.
  std::optional<std::uint32_t> Find(std::string_view key) const {
    for (std::uint32_t i = 0; i < doc_[object_].Count; ++i) {
      if (KeyAt(i) == key) return doc_.Child(object_, 2 * i + 1);
    }
    return std::nullopt;
  }

  std::uint32_t Need(std::string_view key, std::string_view needs) const {
    if (const auto value = Find(key)) return *value;
    Fail(place_, std::string(key) + " is missing (" + std::string(needs) + ")", LocModelKey);
  }

  Place At(std::string_view key) const { return KeyPlace(place_, key); }
  const Place& Here() const { return place_; }
  std::string_view KeyAt(std::uint32_t i) const { return doc_.TextOf(doc_.Child(object_, 2 * i)); }

 private:
  [[noreturn]] void Unknown(std::string_view key) const {
    std::string_view nearest;
    // A known key is suggested when it lies within a third of the key's length in edits, or within
    // 2 if that is more; the 1 added allows for the strict comparison below. For "lenght" best
    // starts at 3, and "length" at distance 2 is taken. Among equals the first listed stays.
    std::size_t best = std::max<std::size_t>(2, key.size() / 3) + 1;
    for (std::string_view k : known_) {
      const std::size_t d = Distance(key, k);
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    std::string message = "unknown key";
    if (!nearest.empty()) message += "; did you mean " + std::string(nearest) + "?";
    message += " (" + std::string(what_) + " has " + Listed(known_) + ")";
    Fail(KeyPlace(place_, key), message, LocModelKey);
  }

  const Document& doc_;
  std::uint32_t object_;
  const Place& place_;
  std::span<const std::string_view> known_;
  std::string_view what_;
};

// ------------------------------------------------------------------ values

// Beyond this a value rounds to infinity as a float.
constexpr double FloatLimit = 0x1.ffffffp127;

// The power of ten of the first significant digit of a JSON number's text
// (-1 for 0.5, 2 for 123); very low for zero.
long DecimalMagnitude(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view digits = text.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    const bool down = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
    // Held at a million so that a text with a very long exponent cannot overflow a long.
    for (char c : power) exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
    if (down) exponent = -exponent;
  }
  // Without a point the end of the digits stands in for it: in 123 that is 3, and 3 - 0 - 1 = 2.
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return -10000000;
  const long place =
      first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return place + exponent;
}

// The number's value in double precision; a number beyond single precision is
// refused (6) as the frame file refuses it, one too small for any precision is
// 0 (of its sign).
double Double(const Document& doc, std::uint32_t n, const Place& place) {
  Expect(doc, n, NodeKind::Number, place);
  const std::string_view text = doc.TextOf(n);
  double value = 0;
  // from_chars does not depend on the locale. Its range error covers both 1e400 and 1e-400; the
  // magnitude, 400 or -400, tells them apart. A number such as 1e39 fits a double and is caught by
  // the comparison with FloatLimit instead.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool outside = error == std::errc::result_out_of_range;
  if ((outside && DecimalMagnitude(text) > 0) || (!outside && std::fabs(value) >= FloatLimit)) {
    Fail(place,
         std::string(text) + " lies beyond single precision" + DocumentBuilder::NumberBoundText(),
         LocModelValue, ErrOverflow);
  }
  if (outside) return text.front() == '-' ? -0.0 : 0.0;
  // The whole text has to be used up, so a number followed by something else is refused rather
  // than cut off.
  if (error != std::errc() || end != text.data() + text.size()) {
    Fail(place, "cannot read the number " + std::string(text), LocModelValue);
  }
  return value;
}

// The number as the nearest float to its decimal text.
float Single(const Document& doc, std::uint32_t n, const Place& place) {
  // Reads the text a second time as a float: narrowing the double would round twice, and can end
  // on a neighbouring float. The call to Double stays because it checks the kind and tells, when
  // the float is out of range, which way: 1e-50 is an ordinary double but too small for a float,
  // and becomes 0 with its sign.
  const double checked = Double(doc, n, place);
  const std::string_view text = doc.TextOf(n);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Beyond the largest float, or below the smallest: the double says which.
    if (std::fabs(checked) >= 1) {
      Fail(place,
           std::string(text) + " lies beyond single precision" + DocumentBuilder::NumberBoundText(),
           LocModelValue, ErrOverflow);
    }
    return std::signbit(checked) ? -0.0f : 0.0f;
  }
  return value;
}

// A whole number low..high; what says what it is.
long Whole(const Document& doc, std::uint32_t n, const Place& place, long low, long high,
           const std::string& what) {
  // Compares as double before casting, so the cast to long only sees a value within the range. 3,
  // 3.0 and 3e0 are the same to it. A caller that expects one certain number passes it as both low
  // and high; with high below low nothing passes, which MemberNumber uses for a model without
  // members.
  const double value = Double(doc, n, place);
  if (value != std::floor(value) || value < static_cast<double>(low) ||
      value > static_cast<double>(high)) {
    Fail(place, std::string(doc.TextOf(n)) + " is not " + what);
  }
  return static_cast<long>(value);
}

float NonNegative(const Document& doc, std::uint32_t n, const Place& place, std::string_view what) {
  const float value = Single(doc, n, place);
  if (!(value >= 0)) {
    Fail(place,
         std::string(doc.TextOf(n)) + " is negative; " + std::string(what) + " is 0 or more");
  }
  return value;
}

std::string Text(const Document& doc, std::uint32_t n, const Place& place,
                 std::size_t limit = ModelTextLimit) {
  Expect(doc, n, NodeKind::String, place);
  const std::string_view text = doc.TextOf(n);
  // Control characters are looked for first, and the message shows them escaped. The limit counts
  // characters, not bytes, so a text with characters beyond ASCII may take more bytes than the
  // limit says.
  if (HasControl(text)) Fail(place, "a text without control characters, not " + Shown(doc, n));
  if (Characters(text) > limit) {
    Fail(place, std::to_string(Characters(text)) + " characters; a text here holds at most " +
                    std::to_string(limit));
  }
  return std::string(text);
}

// The items of an array, each handed to read with its index and place.
template <class Read>
void EachItem(const Document& doc, std::uint32_t array, const Place& place, Read read) {
  Expect(doc, array, NodeKind::Array, place);
  for (std::uint32_t i = 0; i < doc[array].Count; ++i) {
    // The place lives only for this call of read, which must not keep a reference to it.
    const Place item = ItemPlace(place, i);
    read(doc.Child(array, i), static_cast<std::size_t>(i), item);
  }
}

// The members of an object of names (load cases, combinations, ...), each
// name checked and given once, handed to read with its value and place.
template <class Read>
void EachNamed(const Document& doc, std::uint32_t object, const Place& place, NameRule rule,
               Read read) {
  Expect(doc, object, NodeKind::Object, place);
  for (std::uint32_t i = 0; i < doc[object].Count; ++i) {
    // The name is checked against its rule and the names before it, and only then is the value
    // read, so a fault in the name is the one reported. read gets its own copy of the name, to
    // move into the model.
    const std::string_view name = doc.TextOf(doc.Child(object, 2 * i));
    const Place at = KeyPlace(place, name);
    if (const std::string fault = NameFault(name, rule); !fault.empty()) {
      Fail(at, fault, LocModelName);
    }
    for (std::uint32_t k = 0; k < i; ++k) {
      if (doc.TextOf(doc.Child(object, 2 * k)) == name) {
        Fail(at, "the name is given twice", LocModelName);
      }
    }
    read(std::string(name), doc.Child(object, 2 * i + 1), at);
  }
}

// A list of distinct words from allowed, as flags by their index.
template <std::size_t N>
std::array<bool, N> Flags(const Document& doc, std::uint32_t array, const Place& place,
                          const std::array<std::string_view, N>& allowed) {
  // The index of a word in allowed is the index of its flag, so the order of allowed fixes the
  // meaning: with x, y, rotation, the list ["rotation", "x"] gives true, false, true. An empty
  // list leaves the flags false.
  std::array<bool, N> flags{};
  std::vector<std::string_view> words(allowed.begin(), allowed.end());
  EachItem(doc, array, place, [&](std::uint32_t n, std::size_t, const Place& at) {
    Expect(doc, n, NodeKind::String, at);
    const auto found = std::find(allowed.begin(), allowed.end(), doc.TextOf(n));
    if (found == allowed.end()) {
      Fail(at, Shown(doc, n) + " is not one of " + Listed(words));
    }
    const auto i = static_cast<std::size_t>(found - allowed.begin());
    if (flags[i]) Fail(at, std::string(*found) + " is given twice");
    flags[i] = true;
  });
  return flags;
}

// ------------------------------------------------------------------ the model

// The keys of each object; those after the first V1 of a list are version 2's,
// and those after the first V2 (where a list has a V2) version 3's; the root's
// of version 3 follow its V1 (version 2 adds none there).
constexpr std::string_view RootKeys[] = {"format",       "version",
                                         "units",        "project",
                                         "materials",    "sections",
                                         "joints",       "members",
                                         "load_cases",   "combinations",
                                         "groups",       "frame_file",
                                         "joint_masses", "critical_load_factors"};
// Keys cuts a list by position, so a count like this one has to match the order of the list: a new
// key goes behind those of earlier versions, or older models would accept it.
constexpr std::size_t RootKeysV1 = 12;
constexpr std::string_view UnitKeys[] = {"force", "length"};
constexpr std::string_view ProjectKeys[] = {"name", "location", "code",       "designer",
                                            "date", "firm",     "designation"};
constexpr std::string_view MaterialKeys[] = {"E", "unit_weight", "thermal_expansion",
                                             "mass_density"};
constexpr std::size_t MaterialKeysV1 = 1;
constexpr std::size_t MaterialKeysV2 = 3;
constexpr std::string_view SectionKeys[] = {"I", "A", "material", "depth", "mass_density"};
constexpr std::size_t SectionKeysV1 = 3;
constexpr std::size_t SectionKeysV2 = 4;
constexpr std::string_view JointKeys[] = {"joint",      "x",       "y",
                                          "restraints", "springs", "inclined_support"};
constexpr std::size_t JointKeysV1 = 4;
constexpr std::string_view MemberKeys[] = {"member", "end1", "end2",     "pinned",     "section",
                                           "I",      "A",    "material", "frame_file", "depth"};
constexpr std::size_t MemberKeysV1 = 9;
constexpr std::string_view MemberFileKeys[] = {"tag", "spare1", "spare2"};
constexpr std::string_view CaseKeys[] = {"joint_loads", "member_loads", "settlements",
                                         "temperatures", "self_weight"};
constexpr std::size_t CaseKeysV1 = 2;
constexpr std::string_view JointLoadKeys[] = {"joint", "x", "y", "moment"};
constexpr std::string_view MemberLoadKeys[] = {"member", "kind",      "total", "start",
                                               "length", "intensity", "moment"};
// Version 1 thus knows only total as a load's value; intensity and moment, placed last, come with
// version 2.
constexpr std::size_t MemberLoadKeysV1 = 5;
constexpr std::string_view SpringKeys[] = {"x", "y", "rotation"};
constexpr std::string_view SettlementKeys[] = {"joint", "x", "y", "rotation"};
constexpr std::string_view TemperatureKeys[] = {"member", "change", "gradient"};
constexpr std::string_view FrameFileKeys[] = {"format_number",    "header_spare",
                                              "supported_joints", "support_restraints",
                                              "free_dofs",        "aux_records"};
constexpr std::string_view AuxKeys[] = {"texts", "values"};
constexpr std::string_view JointMassKeys[] = {"joint", "mass", "rotation"};

// In the order of a joint's Restrained flags, which Flags fills by position.
constexpr std::array<std::string_view, 3> DirectionWords = {"x", "y", "rotation"};
constexpr std::array<std::string_view, 2> EndWords = {"end1", "end2"};

class ModelReader {
 public:
  // The reader keeps a reference to the document and fills one Model, step by step. Later steps
  // look up names and numbers in what earlier ones have stored, so the order of the steps in Read
  // is part of how it works.
  explicit ModelReader(const Document& doc) : doc_(doc) {}

  // The keys of a list that the model's version knows: the first v1 of them
  // in version 1, the first v2 in version 2 (all of them when the list has no
  // version 3 keys), all of them from version 3.
  std::span<const std::string_view> Keys(std::span<const std::string_view> all, std::size_t v1,
                                         std::size_t v2 = SIZE_MAX) const {
    if (model_.Version >= MassesVersion) return all;
    // With v2 left out, SIZE_MAX is cut down to the list's length and version 2 gets the whole
    // list.
    return model_.Version >= SupportsAndLoadsVersion ? all.first(std::min(v2, all.size()))
                                                     : all.first(v1);
  }

  Model Read() {
    const Place root;
    if (doc_[doc_.Root].Kind != NodeKind::Object) {
      Fail(root,
           "the text holds " + Shown(doc_, doc_.Root) +
               ", not a model (a JSON object that starts with \"format\": \"kestrel-model\")",
           LocModelFormat);
    }
    // Must come first: it sets model_.Version, on which Keys depends in the next line and in the
    // objects read later.
    ReadFormat(root);
    const Fields fields(doc_, doc_.Root, root, Keys(RootKeys, RootKeysV1, RootKeysV1), "a model");
    constexpr std::string_view Needs = "a model has materials, joints, members and load_cases";
    if (const auto units = fields.Find("units")) ReadUnits(*units, fields.At("units"));
    if (const auto project = fields.Find("project")) ReadProject(*project, fields.At("project"));
    // From here the order follows the references, not the text, because Fields finds keys wherever
    // they stand: sections name materials, members refer to joints, sections and materials, load
    // cases to joints and members, combinations to load cases, and groups to combinations. A file
    // may therefore list them in any order after format and version.
    ReadMaterials(fields.Need("materials", Needs), fields.At("materials"));
    if (const auto sections = fields.Find("sections")) {
      ReadSections(*sections, fields.At("sections"));
    }
    ReadJoints(fields.Need("joints", Needs), fields.At("joints"));
    ReadMembers(fields.Need("members", Needs), fields.At("members"));
    ReadCases(fields.Need("load_cases", Needs), fields.At("load_cases"));
    if (const auto combinations = fields.Find("combinations")) {
      ReadCombinations(*combinations, fields.At("combinations"));
    }
    if (const auto groups = fields.Find("groups")) ReadGroups(*groups, fields.At("groups"));
    if (const auto masses = fields.Find("joint_masses")) {
      ReadJointMasses(*masses, fields.At("joint_masses"));
    }
    // Stands behind both load cases and combinations, as it may name either.
    if (const auto critical = fields.Find("critical_load_factors")) {
      ReadCriticalLoadFactors(*critical, fields.At("critical_load_factors"));
    }
    if (const auto values = fields.Find("frame_file")) {
      ReadFrameFileValues(*values, fields.At("frame_file"));
    }
    // Leaves the reader's model moved from, so Read is good for one call.
    return std::move(model_);
  }

 private:
  // "format" and "version" first, in either order, before anything else is
  // looked at: a later version may hold keys this one does not know.
  void ReadFormat(const Place& root) {
    const Node& object = doc_[doc_.Root];
    auto keyAt = [&](std::uint32_t i) { return doc_.TextOf(doc_.Child(doc_.Root, 2 * i)); };
    std::optional<std::uint32_t> format, version;
    // Looks at the first two members only. With a Count of 0 or 1 the loop stops early, one of the
    // two stays missing and the refusal follows.
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(object.Count, 2); ++i) {
      if (keyAt(i) == "format") format = doc_.Child(doc_.Root, 2 * i + 1);
      if (keyAt(i) == "version") version = doc_.Child(doc_.Root, 2 * i + 1);
    }
    if (!format || !version) {
      Fail(root,
           "a model starts with \"format\": \"kestrel-model\" and \"version\": " +
               std::to_string(ModelVersion) +
               (object.Count == 0 ? std::string(", and this object is empty")
                                  : ", and this one starts with " + std::string(keyAt(0))),
           LocModelFormat);
    }
    const Place formatAt = KeyPlace(root, "format");
    Expect(doc_, *format, NodeKind::String, formatAt);
    if (doc_.TextOf(*format) != ModelFormatName) {
      Fail(formatAt, Shown(doc_, *format) + " is not \"" + std::string(ModelFormatName) + "\"",
           LocModelFormat);
    }
    const Place versionAt = KeyPlace(root, "version");
    // Read as a double, so 3.0 counts as 3 and a value like 1e30 is refused as newer; the cast to
    // int comes after both tests and sees only 1 to ModelVersion.
    const double v = Double(doc_, *version, versionAt);
    if (v != std::floor(v) || v < 1) {
      Fail(versionAt,
           std::string(doc_.TextOf(*version)) + " is not a version (a whole number from 1)",
           LocModelFormat);
    }
    if (v > ModelVersion) {
      Fail(versionAt,
           "version " + std::string(doc_.TextOf(*version)) +
               " is newer than this program reads (version " + std::to_string(ModelVersion) +
               " and earlier)",
           LocModelFormat);
    }
    model_.Version = static_cast<int>(v);
  }

  // The units as --units takes them (ParseUnits), each fault at its place.
  void ReadUnits(std::uint32_t n, const Place& place) {
    const Fields f(doc_, n, place, UnitKeys, "units");
    constexpr std::string_view Needs = "units label a force and a length";
    model_.ForceUnit = Unit(f.Need("force", Needs), f.At("force"), "force");
    model_.LengthUnit = Unit(f.Need("length", Needs), f.At("length"), "length");
  }

  std::string Unit(std::uint32_t n, const Place& place, std::string_view what) {
    std::string unit = Text(doc_, n, place);
    if (const auto fault = UnitNameFault(unit, what)) Fail(place, *fault + ", such as kN or m");
    return unit;
  }

  void ReadProject(std::uint32_t n, const Place& place) {
    const Fields f(doc_, n, place, ProjectKeys, "a project");
    ProjectInfo& p = model_.Project;
    // Same order as ProjectKeys: entry i of one belongs to entry i of the other, and a change to
    // either list has to be made in both.
    std::string* fields[] = {&p.ProjectName,     &p.ProjectLocation, &p.ProjectCode,
                             &p.DesignerName,    &p.ProjectDate,     &p.FirmName,
                             &p.FrameDesignation};
    for (std::size_t i = 0; i < std::size(ProjectKeys); ++i) {
      if (const auto value = f.Find(ProjectKeys[i])) {
        *fields[i] = Text(doc_, *value, f.At(ProjectKeys[i]));
      }
    }
  }

  void ReadMaterials(std::uint32_t n, const Place& place) {
    EachNamed(doc_, n, place, NameRule::Name,
              [&](std::string name, std::uint32_t value, const Place& at) {
                const Fields f(doc_, value, at, Keys(MaterialKeys, MaterialKeysV1, MaterialKeysV2),
                               "a material");
                const Place eAt = f.At("E");
                // E stays a double and is not rounded to float, unlike the other material values;
                // ReadMembers later compares it exactly.
                const double e =
                    Double(doc_, f.Need("E", "a material has its modulus of elasticity E"), eAt);
                if (!(e > 0))
                  Fail(eAt, ShownNumber(e) + " is not a modulus of elasticity (more than 0)");
                ModelMaterial material{std::move(name), e, 0, 0, 0};
                // Keys of a later version need no test of the version here: in an older model
                // Fields has refused them, so Find can only come back empty.
                if (const auto weight = f.Find("unit_weight")) {
                  material.UnitWeight =
                      NonNegative(doc_, *weight, f.At("unit_weight"), "a unit weight");
                }
                if (const auto alpha = f.Find("thermal_expansion")) {
                  material.ThermalExpansion = Single(doc_, *alpha, f.At("thermal_expansion"));
                }
                if (const auto density = f.Find("mass_density")) {
                  material.MassDensity = MassDensity(*density, f.At("mass_density"));
                }
                model_.Materials.push_back(std::move(material));
              });
    // Members rely on this: one that names no material takes the only one there is, and there must
    // be one to take.
    if (model_.Materials.empty()) {
      Fail(place, "no material; a model has at least one, with its modulus of elasticity E");
    }
  }

  // The material a name refers to, by index.
  int MaterialNamed(std::uint32_t n, const Place& place) {
    Expect(doc_, n, NodeKind::String, place);
    const std::string_view name = doc_.TextOf(n);
    // Names are unique, as EachNamed has checked, so the first match is the only one. The model
    // refers to a material by this index, so Materials must not be reordered afterwards.
    for (std::size_t i = 0; i < model_.Materials.size(); ++i) {
      if (model_.Materials[i].Name == name) return static_cast<int>(i);
    }
    Fail(
        place,
        Shown(doc_, n) + " is not a material (the materials are " + NamesOf(model_.Materials) + ")",
        LocModelName);
  }

  void ReadSections(std::uint32_t n, const Place& place) {
    EachNamed(doc_, n, place, NameRule::Name,
              [&](std::string name, std::uint32_t value, const Place& at) {
                const Fields f(doc_, value, at, Keys(SectionKeys, SectionKeysV1, SectionKeysV2),
                               "a section");
                constexpr std::string_view Needs = "a section has I and A";
                // -1 says that the section names no material, leaving that to the member. The
                // density stays empty, not 0, when it is not given, because a given 0 overrides
                // the material's density.
                ModelSection section{std::move(name), 0, 0, -1, 0, std::nullopt};
                if (const auto depth = f.Find("depth")) {
                  section.Depth = NonNegative(doc_, *depth, f.At("depth"), "a depth");
                }
                if (const auto density = f.Find("mass_density")) {
                  section.MassDensity = MassDensity(*density, f.At("mass_density"));
                }
                section.Inertia =
                    NonNegative(doc_, f.Need("I", Needs), f.At("I"), "a moment of inertia");
                section.Area = NonNegative(doc_, f.Need("A", Needs), f.At("A"), "an area");
                if (const auto material = f.Find("material")) {
                  section.Material = MaterialNamed(*material, f.At("material"));
                }
                model_.Sections.push_back(std::move(section));
              });
  }

  void ReadJoints(std::uint32_t n, const Place& place) {
    Expect(doc_, n, NodeKind::Array, place);
    const std::uint32_t count = doc_[n].Count;
    // The limits are tested before memory is reserved, so a huge list is refused by its count
    // alone.
    if (count < 2 || count > ModelItemLimit) {
      Fail(place, std::to_string(count) + (count == 1 ? " joint" : " joints") +
                      "; a model has 2 to " + std::to_string(ModelItemLimit));
    }
    model_.Joints.reserve(count);
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t i, const Place& at) {
      const Fields f(doc_, item, at, Keys(JointKeys, JointKeysV1), "a joint");
      constexpr std::string_view Needs = "a joint has x and y";
      if (const auto number = f.Find("joint")) {
        // The number is optional and a check only: the joint's place in the list decides, and the
        // third joint may say 3 and nothing else. Passing j as both bounds makes Whole refuse any
        // other number.
        const long j = static_cast<long>(i) + 1;
        Whole(
            doc_, *number, f.At("joint"), j, j,
            "this joint's number " + std::to_string(j) + " (joints are numbered in order from 1)");
      }
      ModelJoint joint;
      joint.X = Single(doc_, f.Need("x", Needs), f.At("x"));
      joint.Y = Single(doc_, f.Need("y", Needs), f.At("y"));
      // Restraints are read before springs and the inclined support, which are both tested against
      // them.
      if (const auto restraints = f.Find("restraints")) {
        joint.Restrained = Flags(doc_, *restraints, f.At("restraints"), DirectionWords);
      }
      if (const auto springs = f.Find("springs")) ReadSprings(*springs, f.At("springs"), joint);
      if (const auto inclined = f.Find("inclined_support")) {
        const Place inclinedAt = f.At("inclined_support");
        // Restraint in rotation is no obstacle; only x and y clash with an inclined support. When
        // both are held the message names x.
        if (joint.Restrained[0] || joint.Restrained[1]) {
          Fail(inclinedAt,
               "the joint is restrained in " + std::string(joint.Restrained[0] ? "x" : "y") +
                   "; an inclined support holds a joint free in x and y along the direction "
                   "given");
        }
        joint.Inclined = Single(doc_, *inclined, inclinedAt);
      }
      model_.Joints.push_back(joint);
    });
  }

  // A joint's springs: a stiffness for each free direction named, 0 or more.
  void ReadSprings(std::uint32_t n, const Place& place, ModelJoint& joint) {
    const Fields f(doc_, n, place, SpringKeys, "springs");
    // The index i runs through SpringKeys, Restrained and Springs alike, in the order x, y,
    // rotation.
    for (std::size_t i = 0; i < 3; ++i) {
      const auto k = f.Find(SpringKeys[i]);
      if (!k) continue;
      const Place at = f.At(SpringKeys[i]);
      if (joint.Restrained[i]) {
        Fail(at, "the joint is restrained in " + std::string(SpringKeys[i]) +
                     "; a spring holds a direction that is free");
      }
      joint.Springs[i] = NonNegative(doc_, *k, at, "a spring's stiffness");
    }
  }

  // Valid only once the joints are read, since it takes its upper bound from their number. The
  // result counts from 1, so a lookup in Joints needs 1 taken off.
  int JointNumber(std::uint32_t n, const Place& place, const std::string& what) {
    const long joints = static_cast<long>(model_.Joints.size());
    return static_cast<int>(
        Whole(doc_, n, place, 1, joints, what + " (joints are 1.." + std::to_string(joints) + ")"));
  }

  int MemberNumber(std::uint32_t n, const Place& place) {
    const long members = static_cast<long>(model_.Members.size());
    // Without members the range is 1 to 0, which refuses any number, and the message says why.
    const std::string range = members == 0 ? "(the model has no members)"
                                           : "(members are 1.." + std::to_string(members) + ")";
    return static_cast<int>(Whole(doc_, n, place, 1, members, "a member " + range));
  }

  void ReadMembers(std::uint32_t n, const Place& place) {
    Expect(doc_, n, NodeKind::Array, place);
    const std::uint32_t count = doc_[n].Count;
    if (count > ModelItemLimit) {
      Fail(place, std::to_string(count) + " members; a model has at most " +
                      std::to_string(ModelItemLimit));
    }
    model_.Members.reserve(count);
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t i, const Place& at) {
      model_.Members.push_back(Member(item, static_cast<int>(i) + 1, at));
    });
    // One modulus for the whole frame, as the analysis takes it.
    for (std::size_t m = 1; m < model_.Members.size(); ++m) {
      const ModelMaterial& first = model_.Materials[Index(model_.Members[0].Material)];
      const ModelMaterial& other = model_.Materials[Index(model_.Members[m].Material)];
      if (other.E != first.E) {
        Fail(ItemPlace(place, m),
             "its material " + other.Name + " has E " + ShownNumber(other.E) + ", but member 1's " +
                 first.Name + " has E " + ShownNumber(first.E) + "; version " +
                 std::to_string(ModelVersion) + " takes one modulus for the whole frame");
      }
    }
  }

  ModelMember Member(std::uint32_t item, int number, const Place& at) {
    const Fields f(doc_, item, at, Keys(MemberKeys, MemberKeysV1), "a member");
    constexpr std::string_view Needs = "a member has end1 and end2";
    if (const auto given = f.Find("member")) {
      Whole(doc_, *given, f.At("member"), number, number,
            "this member's number " + std::to_string(number) +
                " (members are numbered in order from 1)");
    }
    ModelMember member;
    const std::string which = "member " + std::to_string(number);
    member.End1 = JointNumber(f.Need("end1", Needs), f.At("end1"), "a joint");
    member.End2 = JointNumber(f.Need("end2", Needs), f.At("end2"), "a joint");
    if (member.End2 == member.End1) {
      Fail(f.At("end2"), which + " ends at joint " + std::to_string(member.End1) +
                             " at both ends; a member joins two joints");
    }
    if (const auto pinned = f.Find("pinned")) {
      member.Pinned = Flags(doc_, *pinned, f.At("pinned"), EndWords);
    }
    const auto section = f.Find("section");
    const auto inertia = f.Find("I");
    const auto area = f.Find("A");
    if (section) {
      if (inertia || area) {
        Fail(f.At(inertia ? "I" : "A"), "a member has a section or its own I and A, not both");
      }
      member.Section = SectionNamed(*section, f.At("section"));
      const ModelSection& s = model_.Sections[Index(member.Section)];
      // The section's values are copied into the member, so the analysis frame can be built
      // without looking at sections. The index is kept as well, because ModelMasses asks the
      // section for its density.
      member.Inertia = s.Inertia;
      member.Area = s.Area;
      member.Material = s.Material;
      member.Depth = s.Depth;
      if (f.Find("depth")) {
        Fail(f.At("depth"), "a member with a section has the section's depth, not its own");
      }
    } else {
      constexpr std::string_view Own = "a member without a section has I and A";
      member.Inertia = NonNegative(doc_, f.Need("I", Own), f.At("I"), "a moment of inertia");
      member.Area = NonNegative(doc_, f.Need("A", Own), f.At("A"), "an area");
      if (const auto depth = f.Find("depth")) {
        member.Depth = NonNegative(doc_, *depth, f.At("depth"), "a depth");
      }
    }
    // Comes after the section so that a material named by the member itself replaces the
    // section's.
    if (const auto material = f.Find("material")) {
      member.Material = MaterialNamed(*material, f.At("material"));
    }
    // Still below 0 when neither the member nor its section names a material. With one material in
    // the model there is no doubt which is meant; with several the member has to say.
    if (member.Material < 0) {
      if (model_.Materials.size() != 1) {
        Fail(at, "no material; the model has " + std::to_string(model_.Materials.size()) + " (" +
                     NamesOf(model_.Materials) + "): name one with material");
      }
      member.Material = 0;
    }
    // Joint numbers count from 1, hence the - 1. A member without length is refused here with both
    // joints named; StructureMisfit refuses the same in a frame.
    const ModelJoint& j1 = model_.Joints[Index(member.End1 - 1)];
    const ModelJoint& j2 = model_.Joints[Index(member.End2 - 1)];
    if (GeometryBetween(j1.X, j1.Y, j2.X, j2.Y).Length == 0) {
      Fail(at, which + " has no length: joints " + std::to_string(member.End1) + " and " +
                   std::to_string(member.End2) + " lie at one place (" + ShownNumber(j1.X) + ", " +
                   ShownNumber(j1.Y) + ")");
    }
    if (const auto file = f.Find("frame_file")) {
      const Fields ff(doc_, *file, f.At("frame_file"), MemberFileKeys, "a member's frame_file");
      if (const auto tag = ff.Find("tag")) member.FileValues.Tag = Text(doc_, *tag, ff.At("tag"));
      if (const auto v = ff.Find("spare1"))
        member.FileValues.Spare1 = Single(doc_, *v, ff.At("spare1"));
      if (const auto v = ff.Find("spare2"))
        member.FileValues.Spare2 = Single(doc_, *v, ff.At("spare2"));
    }
    return member;
  }

  int SectionNamed(std::uint32_t n, const Place& place) {
    Expect(doc_, n, NodeKind::String, place);
    const std::string_view name = doc_.TextOf(n);
    for (std::size_t i = 0; i < model_.Sections.size(); ++i) {
      if (model_.Sections[i].Name == name) return static_cast<int>(i);
    }
    Fail(place,
         Shown(doc_, n) + " is not a section (" +
             (model_.Sections.empty() ? std::string("the model has none")
                                      : "the sections are " + NamesOf(model_.Sections)) +
             ")",
         LocModelName);
  }

  void ReadCases(std::uint32_t n, const Place& place) {
    EachNamed(doc_, n, place, NameRule::Case,
              [&](std::string name, std::uint32_t value, const Place& at) {
                const Fields f(doc_, value, at, Keys(CaseKeys, CaseKeysV1), "a load case");
                // Starts with four empty lists and no self weight, so a case with no keys at all
                // is a valid case without loads.
                ModelLoadCase c{std::move(name), {}, {}, {}, {}, 0};
                if (const auto loads = f.Find("joint_loads"))
                  ReadJointLoads(*loads, f.At("joint_loads"), c);
                if (const auto loads = f.Find("member_loads")) {
                  ReadMemberLoads(*loads, f.At("member_loads"), c);
                }
                if (const auto settlements = f.Find("settlements")) {
                  ReadSettlements(*settlements, f.At("settlements"), c);
                }
                if (const auto temperatures = f.Find("temperatures")) {
                  ReadTemperatures(*temperatures, f.At("temperatures"), c);
                }
                if (const auto weight = f.Find("self_weight")) {
                  ReadSelfWeight(*weight, f.At("self_weight"), c);
                }
                model_.Cases.push_back(std::move(c));
              });
    if (model_.Cases.empty()) Fail(place, "no load case; a model has at least one");
  }

  void ReadJointLoads(std::uint32_t n, const Place& place, ModelLoadCase& c) {
    // The sums by direction, each in double precision and stored once, must
    // fit a stored number as each load does.
    std::map<int, std::array<double, 3>> sums;
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      const Fields f(doc_, item, at, JointLoadKeys, "a joint load");
      ModelJointLoad load;
      load.Joint =
          JointNumber(f.Need("joint", "a joint load names its joint"), f.At("joint"), "a joint");
      const auto x = f.Find("x"), y = f.Find("y"), moment = f.Find("moment");
      // It is the key that counts, not the value: x given as 0 is enough.
      if (!x && !y && !moment) Fail(at, "no load; a joint load has x, y or moment");
      if (x) load.X = Single(doc_, *x, f.At("x"));
      if (y) load.Y = Single(doc_, *y, f.At("y"));
      if (moment) load.Moment = Single(doc_, *moment, f.At("moment"));
      std::array<double, 3>& sum = sums[load.Joint];
      const float values[] = {load.X, load.Y, load.Moment};
      for (int d = 0; d < 3; ++d) {
        // Checked after each load, against the same limit as a single value: two loads of 3e38 on
        // one joint in x reach 6e38 and the second is refused. A load of the opposite sign further
        // down does not help, as the partial sum already fails. PlaceLoads forms the same sums and
        // casts them to float.
        sum[static_cast<std::size_t>(d)] += values[d];
        if (std::fabs(sum[static_cast<std::size_t>(d)]) >= FloatLimit) {
          Fail(at,
               "the loads on joint " + std::to_string(load.Joint) + " in " +
                   std::string(DirectionWords[static_cast<std::size_t>(d)]) +
                   " add up to beyond single precision",
               LocModelValue, ErrOverflow);
        }
      }
      c.JointLoads.push_back(load);
    });
  }

  // Each joint once: the directions it is restrained in (x and y at an
  // inclined support, the movement of the support itself).
  void ReadSettlements(std::uint32_t n, const Place& place, ModelLoadCase& c) {
    // Indexed by joint number, with entry 0 unused; ReadTemperatures and ReadJointMasses keep such
    // a list too.
    std::vector<bool> given(model_.Joints.size() + 1, false);
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      const Fields f(doc_, item, at, SettlementKeys, "a settlement");
      ModelSettlement settlement;
      settlement.Joint =
          JointNumber(f.Need("joint", "a settlement names its joint"), f.At("joint"), "a joint");
      if (given[Index(settlement.Joint)]) {
        Fail(f.At("joint"), "joint " + std::to_string(settlement.Joint) +
                                " has a settlement already in this load case");
      }
      given[Index(settlement.Joint)] = true;
      const ModelJoint& joint = model_.Joints[Index(settlement.Joint - 1)];
      float* values[] = {&settlement.X, &settlement.Y, &settlement.Rotation};
      bool any = false;
      for (std::size_t i = 0; i < 3; ++i) {
        // SettlementKeys starts with joint, so direction i has its key at i + 1.
        const std::string_view key = SettlementKeys[i + 1];
        const auto value = f.Find(key);
        if (!value) continue;
        // i < 2 picks x and y: an inclined support accepts a settlement in both, though neither is
        // restrained on its own, but not in rotation unless that is restrained.
        const bool held = joint.Restrained[i] || (i < 2 && joint.Inclined);
        if (!held) {
          Fail(f.At(key), "joint " + std::to_string(settlement.Joint) + " is not restrained in " +
                              std::string(key) + "; a settlement moves a support");
        }
        *values[i] = Single(doc_, *value, f.At(key));
        any = true;
      }
      if (!any) Fail(at, "no displacement; a settlement has x, y or rotation");
      c.Settlements.push_back(settlement);
    });
  }

  // Each member once, of a material with a coefficient of thermal expansion,
  // and with a depth for a gradient.
  void ReadTemperatures(std::uint32_t n, const Place& place, ModelLoadCase& c) {
    std::vector<bool> given(model_.Members.size() + 1, false);
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      const Fields f(doc_, item, at, TemperatureKeys, "a temperature");
      ModelTemperature t;
      t.Member = MemberNumber(f.Need("member", "a temperature names its member"), f.At("member"));
      const std::string which = "member " + std::to_string(t.Member);
      if (given[Index(t.Member)]) {
        Fail(f.At("member"), which + " has a temperature already in this load case");
      }
      given[Index(t.Member)] = true;
      const auto change = f.Find("change"), gradient = f.Find("gradient");
      if (!change && !gradient) Fail(at, "no temperature; a temperature has change or gradient");
      if (change) t.Change = Single(doc_, *change, f.At("change"));
      if (gradient) t.Gradient = Single(doc_, *gradient, f.At("gradient"));
      // The material is looked up through the member, so Members and their material indices must
      // be final by now.
      const ModelMember& member = model_.Members[Index(t.Member - 1)];
      const ModelMaterial& material = model_.Materials[Index(member.Material)];
      if (material.ThermalExpansion == 0) {
        Fail(f.At("member"), which + "'s material " + material.Name +
                                 " has no thermal_expansion, which a temperature needs");
      }
      // A gradient of 0 asks for no depth. The advice in the message depends on where the depth
      // comes from, as a member with a section may not have its own.
      if (t.Gradient != 0 && !(member.Depth > 0)) {
        Fail(f.At("gradient"),
             which + " has no depth, which a gradient needs (" +
                 (member.Section >= 0 ? "give its section a depth" : "give it a depth") + ")");
      }
      c.Temperatures.push_back(t);
    });
  }

  // true (1), false (0) or a factor.
  void ReadSelfWeight(std::uint32_t n, const Place& place, ModelLoadCase& c) {
    c.SelfWeight =
        doc_[n].Kind == NodeKind::Boolean ? (doc_[n].Truth ? 1.0f : 0.0f) : Single(doc_, n, place);
    // Any material of the model will do, even one that no member uses. A factor of 0 or false
    // passes without one.
    const bool weighed =
        std::any_of(model_.Materials.begin(), model_.Materials.end(),
                    [](const ModelMaterial& material) { return material.UnitWeight > 0; });
    if (c.SelfWeight != 0 && !weighed) {
      Fail(place, "no material has a unit_weight, which self weight needs");
    }
  }

  void ReadMemberLoads(std::uint32_t n, const Place& place, ModelLoadCase& c) {
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      const Fields f(doc_, item, at, Keys(MemberLoadKeys, MemberLoadKeysV1), "a member load");
      ModelMemberLoad load;
      load.Member =
          MemberNumber(f.Need("member", "a member load names its member"), f.At("member"));
      const Place kindAt = f.At("kind");
      const std::uint32_t kindNode = f.Need("kind", "a member load has its kind");
      Expect(doc_, kindNode, NodeKind::String, kindAt);
      // The version is passed on so that a version 1 model cannot name a kind that only came with
      // version 2. "none" gives 0, not an empty answer, and is accepted.
      const std::optional<int> kind = LoadKindNamed(doc_.TextOf(kindNode), model_.Version);
      if (!kind) {
        Fail(kindAt, Shown(doc_, kindNode) + " is not a kind of load (the kinds are " +
                         LoadKindList(model_.Version) + ")");
      }
      MemberLoad& l = load.Load;
      l.LoadType = static_cast<float>(*kind);
      // Its value under the one key of its kind.
      const std::string_view valueKey = LoadValueKey(l.LoadType);
      // Refuses a value under a key that belongs to another kind, such as a total for a moment,
      // instead of passing over it. In version 1 only total can turn up here, the others having
      // been refused as unknown keys.
      for (const std::string_view other : {"total", "intensity", "moment"}) {
        if (other == valueKey || !f.Find(other)) continue;
        Fail(f.At(other), "a " + std::string(doc_.TextOf(kindNode)) + " load has its " +
                              std::string(valueKey) + ", not " + std::string(other));
      }
      // The value may be left out only for kind "none", number 0; any other kind without it is
      // refused below.
      if (const auto value = f.Find(valueKey)) {
        l.LoadWeight = Single(doc_, *value, f.At(valueKey));
      } else if (*kind != 0) {
        const char* meaning = valueKey == "total"    ? "its total, the resultant of the load"
                              : valueKey == "moment" ? "its moment, counter-clockwise positive"
                                                     : "its intensity, a force per length";
        Fail(at, std::string(valueKey) + " is missing (a member load has " + meaning + ")",
             LocModelKey);
      }
      if (const auto start = f.Find("start")) {
        l.LoadStart = NonNegative(doc_, *start, f.At("start"), "a start");
      }
      const LoadKindInfo* info = FindLoadKind(static_cast<long>(*kind));
      // A kind that does not use a length may still carry one, and it is kept; only for a
      // distributed load must it be there. The test against null before UsesLength covers "none",
      // which has no entry in the table.
      const bool distributed = info != nullptr && UsesLength(*info);
      if (const auto length = f.Find("length")) {
        l.LoadLength = NonNegative(doc_, *length, f.At("length"), "a loaded length");
      } else if (distributed) {
        Fail(at, "length is missing (a distributed load has the length it covers)", LocModelKey);
      }
      CheckOnMember(load, f);
      c.MemberLoads.push_back(load);
    });
  }

  // The load lies on its member as the analysis requires it to.
  void CheckOnMember(const ModelMemberLoad& load, const Fields& f) {
    const ModelMember& member = model_.Members[Index(load.Member - 1)];
    const ModelJoint& j1 = model_.Joints[Index(member.End1 - 1)];
    const ModelJoint& j2 = model_.Joints[Index(member.End2 - 1)];
    const float length = GeometryBetween(j1.X, j1.Y, j2.X, j2.Y).Length;
    if (LoadLiesOnMember(load.Load, length)) return;
    const std::string of = "the length " + ShownNumber(length) + " of member " +
                           std::to_string(load.Member) + " (measured from joint " +
                           std::to_string(member.End1) + ")";
    const MemberLoad& l = load.Load;
    // Finds out which key to blame. The start is tried alone as a point load without length: on a
    // member of length 5, a start of 6 fails this and start is named; a start of 3 with length 4
    // passes it, and length is named with the range 3 to 7.
    if (!LoadLiesOnMember(MemberLoad{PointLoad, 0, l.LoadStart, 0}, length)) {
      Fail(f.At("start"), ShownNumber(l.LoadStart) + " lies beyond " + of);
    }
    Fail(f.At("length"), "the load runs from " + ShownNumber(l.LoadStart) + " to " +
                             ShownNumber(static_cast<double>(l.LoadStart) + l.LoadLength) +
                             ", beyond " + of);
  }

  int CaseNamed(std::string_view name, const Place& place) {
    // The index returned is stored in combination terms, so Cases must keep its order from here
    // on.
    for (std::size_t i = 0; i < model_.Cases.size(); ++i) {
      if (model_.Cases[i].Name == name) return static_cast<int>(i);
    }
    Fail(place,
         "\"" + Escaped(name) + "\" is not a load case (the load cases are " +
             NamesOf(model_.Cases) + ")",
         LocModelName);
  }

  void ReadCombinations(std::uint32_t n, const Place& place) {
    EachNamed(
        doc_, n, place, NameRule::Name,
        [&](std::string name, std::uint32_t value, const Place& at) {
          // A combination may not share a load case's name, since critical_load_factors names
          // either by the same plain text and could not tell them apart.
          for (const ModelLoadCase& c : model_.Cases) {
            if (c.Name == name) {
              Fail(at, "the name of a load case; a combination has a name of its own",
                   LocModelName);
            }
          }
          Expect(doc_, value, NodeKind::Object, at,
                 "a combination (its load cases and their factors)");
          Combination combination{std::move(name), {}};
          // The keys are load case names, not a fixed list, so Fields cannot serve here and
          // repeats are looked for by hand.
          for (std::uint32_t i = 0; i < doc_[value].Count; ++i) {
            const std::string_view caseName = doc_.TextOf(doc_.Child(value, 2 * i));
            const Place termAt = KeyPlace(at, caseName);
            const int c = CaseNamed(caseName, termAt);
            for (std::uint32_t k = 0; k < i; ++k) {
              if (doc_.TextOf(doc_.Child(value, 2 * k)) == caseName) {
                Fail(termAt, "given twice", LocModelKey);
              }
            }
            // The factor is read in double precision and may be 0 or negative; the range of a
            // float still applies to it, as Double checks that.
            combination.Terms.push_back({c, Double(doc_, doc_.Child(value, 2 * i + 1), termAt)});
          }
          if (combination.Terms.empty()) {
            Fail(at, "no load case; a combination has at least one, with its factor");
          }
          model_.Combinations.push_back(std::move(combination));
        });
  }

  void ReadGroups(std::uint32_t n, const Place& place) {
    EachNamed(doc_, n, place, NameRule::Name,
              [&](std::string name, std::uint32_t value, const Place& at) {
                ModelGroup group{std::move(name), {}};
                EachItem(
                    doc_, value, at, [&](std::uint32_t item, std::size_t, const Place& itemAt) {
                      Expect(doc_, item, NodeKind::String, itemAt, "the name of a combination");
                      const std::string_view named = doc_.TextOf(item);
                      const auto found =
                          std::find_if(model_.Combinations.begin(), model_.Combinations.end(),
                                       [named](const Combination& c) { return c.Name == named; });
                      if (found == model_.Combinations.end()) {
                        Fail(itemAt,
                             Shown(doc_, item) + " is not a combination (" +
                                 (model_.Combinations.empty()
                                      ? std::string("the model has none")
                                      : "the combinations are " + NamesOf(model_.Combinations)) +
                                 ")",
                             LocModelName);
                      }
                      // Groups hold indices into Combinations, in the order of the text, so that
                      // list must not be reordered afterwards.
                      const int index = static_cast<int>(found - model_.Combinations.begin());
                      if (std::find(group.Combinations.begin(), group.Combinations.end(), index) !=
                          group.Combinations.end()) {
                        Fail(itemAt, Shown(doc_, item) + " is given twice");
                      }
                      group.Combinations.push_back(index);
                    });
                if (group.Combinations.empty()) {
                  Fail(at, "no combination; a group has at least one");
                }
                model_.Groups.push_back(std::move(group));
              });
  }

  float MassDensity(std::uint32_t n, const Place& place) {
    return NonNegative(doc_, n, place, "a mass density (a mass per volume)");
  }

  // Each joint at most once, with its mass, its rotational inertia or both.
  void ReadJointMasses(std::uint32_t n, const Place& place) {
    std::vector<bool> given(model_.Joints.size() + 1, false);
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      const Fields f(doc_, item, at, JointMassKeys, "a joint mass");
      ModelJointMass mass;
      mass.Joint =
          JointNumber(f.Need("joint", "a joint mass names its joint"), f.At("joint"), "a joint");
      if (given[Index(mass.Joint)]) {
        Fail(f.At("joint"), "joint " + std::to_string(mass.Joint) + " has a mass already");
      }
      given[Index(mass.Joint)] = true;
      const auto value = f.Find("mass"), rotation = f.Find("rotation");
      if (!value && !rotation) {
        Fail(at,
             "no mass; a joint mass has mass (moving in x and y), rotation (its moment of "
             "inertia) or both");
      }
      if (value) mass.Mass = NonNegative(doc_, *value, f.At("mass"), "a mass");
      if (rotation) {
        mass.Rotation = NonNegative(doc_, *rotation, f.At("rotation"), "a mass moment of inertia");
      }
      model_.JointMasses.push_back(mass);
    });
  }

  // Names of load cases and combinations, each once.
  void ReadCriticalLoadFactors(std::uint32_t n, const Place& place) {
    std::vector<std::string>& names = model_.CriticalLoadFactors;
    EachItem(doc_, n, place, [&](std::uint32_t item, std::size_t, const Place& at) {
      Expect(doc_, item, NodeKind::String, at, "the name of a load case or a combination");
      const std::string_view named = doc_.TextOf(item);
      // The two lists have no name in common, as ReadCombinations has made sure, so the name alone
      // is kept, without saying which list it came from.
      const bool isCase = std::any_of(model_.Cases.begin(), model_.Cases.end(),
                                      [named](const ModelLoadCase& c) { return c.Name == named; });
      const bool isCombination =
          std::any_of(model_.Combinations.begin(), model_.Combinations.end(),
                      [named](const Combination& c) { return c.Name == named; });
      if (!isCase && !isCombination) {
        Fail(at,
             Shown(doc_, item) + " is not a load case or a combination (the load cases are " +
                 NamesOf(model_.Cases) +
                 (model_.Combinations.empty()
                      ? std::string(", and there are no combinations")
                      : "; the combinations are " + NamesOf(model_.Combinations)) +
                 ")",
             LocModelName);
      }
      if (std::find(names.begin(), names.end(), named) != names.end()) {
        Fail(at, Shown(doc_, item) + " is given twice");
      }
      names.emplace_back(named);
    });
  }

  void ReadFrameFileValues(std::uint32_t n, const Place& place) {
    const Fields f(doc_, n, place, FrameFileKeys, "frame_file");
    ModelFrameFileValues& v = model_.FrameFileValues;
    const std::string sixteen = "a whole number of 16 bits (-32768 to 32767)";
    // Whole keeps the two header numbers within 16 bits, so the cast to int loses nothing. What is
    // not given stays empty, and StructureFrame then takes the default.
    if (const auto x = f.Find("format_number")) {
      v.FormatNumber =
          static_cast<int>(Whole(doc_, *x, f.At("format_number"), -32768, 32767, sixteen));
    }
    if (const auto x = f.Find("header_spare")) {
      v.HeaderSpare =
          static_cast<int>(Whole(doc_, *x, f.At("header_spare"), -32768, 32767, sixteen));
    }
    if (const auto x = f.Find("supported_joints")) {
      v.SupportedJoints = Single(doc_, *x, f.At("supported_joints"));
    }
    if (const auto x = f.Find("support_restraints")) {
      v.SupportRestraints = Single(doc_, *x, f.At("support_restraints"));
    }
    if (const auto x = f.Find("free_dofs")) v.FreeDofs = Single(doc_, *x, f.At("free_dofs"));
    if (const auto records = f.Find("aux_records")) {
      const Place at = f.At("aux_records");
      Expect(doc_, *records, NodeKind::Array, at);
      // The count is tested before a record is read, so a model read here holds no more records
      // than StructureFrame copies.
      if (doc_[*records].Count > static_cast<std::uint32_t>(AuxRecordLimit)) {
        Fail(at, std::to_string(doc_[*records].Count) + " records; a frame file holds at most " +
                     std::to_string(AuxRecordLimit));
      }
      EachItem(doc_, *records, at, [&](std::uint32_t item, std::size_t, const Place& itemAt) {
        v.Aux.push_back(AuxOf(item, itemAt));
      });
    }
  }

  AuxRecord AuxOf(std::uint32_t item, const Place& at) {
    const Fields f(doc_, item, at, AuxKeys, "an auxiliary record");
    constexpr std::string_view Needs = "an auxiliary record has texts and values";
    AuxRecord aux;
    std::string* texts[] = {&aux.AuxText1, &aux.AuxText2, &aux.AuxText3};
    float* values[] = {&aux.AuxValue1, &aux.AuxValue2, &aux.AuxValue3, &aux.AuxValue4};
    const std::uint32_t t = f.Need("texts", Needs);
    const std::uint32_t v = f.Need("values", Needs);
    Expect(doc_, t, NodeKind::Array, f.At("texts"));
    Expect(doc_, v, NodeKind::Array, f.At("values"));
    // The lengths are settled before the items are read, because the index i below goes straight
    // into arrays of 3 texts and 4 values.
    if (doc_[t].Count != 3) Fail(f.At("texts"), "an array of 3 texts");
    if (doc_[v].Count != 4) Fail(f.At("values"), "an array of 4 numbers");
    EachItem(doc_, t, f.At("texts"),
             [&](std::uint32_t x, std::size_t i, const Place& p) { *texts[i] = Text(doc_, x, p); });
    EachItem(doc_, v, f.At("values"), [&](std::uint32_t x, std::size_t i, const Place& p) {
      *values[i] = Single(doc_, x, p);
    });
    return aux;
  }

  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

  template <class Named>
  static std::string NamesOf(const std::vector<Named>& items) {
    std::string list;
    for (const Named& item : items) list += (list.empty() ? "" : ", ") + item.Name;
    return list;
  }

  const Document& doc_;
  Model model_;
};

}  // namespace

bool LooksLikeModel(std::string_view bytes) {
  // A UTF-8 byte order mark, EF BB BF, is passed over before the white space. An array counts too,
  // though it is no model: ModelReader refuses it with a message that says what a model is.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (bytes[first] == '{' || bytes[first] == '[');
}

Model ReadModelText(std::string_view bytes, long long memoryLimitBytes) {
  // The tests run from the cheapest up: the size, then a text of nothing but white space, and only
  // then the parser. An empty file gets the same code as a text cut short.
  if (bytes.size() > ModelFileLimit) {
    RaiseError(ErrInvalidArgument, LocModelTooLarge,
               "the file is larger than a model file may be (" +
                   std::to_string(ModelFileLimit >> 20) + " MiB)");
  }
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    RaiseError(ErrInputPastEnd, LocModelSyntax, "the file holds no model: it is empty");
  }
  return AllocateOrRaise(
      LocModelStorage,
      [&] {
        Document doc;
        {
          // The builder sits in a block of its own so that its list of pending children is freed
          // before the model is read; the document stays.
          DocumentBuilder builder(doc, bytes.size(), memoryLimitBytes);
          const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder);
          // A fault the builder has recorded says more than the parser's plain false, so it is
          // raised first; the line after covers a failure without one.
          if (const auto& fault = builder.FaultFound()) {
            RaiseError(fault->Code, fault->Location, fault->Message);
          }
          if (!parsed) RaiseError(ErrInvalidArgument, LocModelSyntax, "the text is not JSON");
        }
        // The model holds copies of its texts, so it may outlive the document, which ends with
        // this call.
        return ModelReader(doc).Read();
      },
      "the model needs more memory than can be had");
}

}  // namespace kestrel
