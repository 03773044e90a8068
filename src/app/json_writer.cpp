/*
 * Builds indented JSON in a buffer and hands it to a sink in pieces, so that a large document need
 * not be held whole. Each key or value first passes through BeforeValue, which sets the comma,
 * line end and indentation from the stack of open levels. The caller keeps the order: a key before
 * each value in an object, an End for each Begin, and Finish last, since it sends what is left.
 */
#include "app/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace kestrel {
namespace {

// The library adds the quotes and escapes. Malformed UTF-8 is replaced instead of raising an
// error, and other non-ASCII text stays as it is.
std::string Escaped(std::string_view text) {
  return nlohmann::ordered_json(std::string(text))
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void AppendJsonNumber(std::string& text, float x) {
  char digits[64];
  const auto written = std::to_chars(digits, digits + sizeof digits, x);
  bool whole = std::isfinite(x);
  // Digits with neither a point nor an exponent get ".0" to stay a real number: 3 becomes 3.0,
  // while 0.5 and 1e+20 are left alone.
  for (const char* c = digits; c < written.ptr && whole; ++c) whole = *c != '.' && *c != 'e';
  text.append(digits, written.ptr);
  if (whole) text.append(".0", 2);
}

JsonWriter::JsonWriter(Sink send, std::size_t pieceBytes)
    : send_(std::move(send)), pieceBytes_(pieceBytes) {
  // The extra room is there because the size is tested only when a bracket closes, so a piece can
  // outgrow pieceBytes_.
  text_.reserve(pieceBytes_ + 4096);
}

// Before a value: a value inside an array starts a line of its own; inside an
// object it follows its key on the key's line.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  // The line end (after a comma unless this is the first value) and the indentation.
  const std::size_t indent = 2 * levels_.size();
  // A second value at depth 2 adds 1 + 1 + 4 = 6 characters: all are filled with spaces, then the
  // first two become the comma and the line end.
  const std::size_t at = text_.size();
  const std::size_t comma = level.Empty ? 0 : 1;
  text_.resize(at + comma + 1 + indent, ' ');
  if (comma != 0) text_[at] = ',';
  text_[at + comma] = '\n';
  level.Empty = false;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  levels_.push_back({true, true});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  levels_.push_back({false, true});
}

void JsonWriter::Close(char bracket) {
  const bool empty = levels_.back().Empty;
  // Popped before indenting, so the bracket lines up with the line that opened it. An empty level
  // closes on the same line.
  levels_.pop_back();
  if (!empty) {
    text_ += '\n';
    text_.append(2 * levels_.size(), ' ');
  }
  text_ += bracket;
  SendWhenFull();
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  const std::size_t at = text_.size();
  // The 4 are two quotes, a colon and a space. The name is copied unescaped, so one that needs
  // escaping must go through EscapedKey.
  text_.resize(at + name.size() + 4);
  char* out = text_.data() + at;
  *out++ = '"';
  if (!name.empty()) std::memcpy(out, name.data(), name.size());
  out += name.size();
  std::memcpy(out, "\": ", 3);
  afterKey_ = true;
}

void JsonWriter::EscapedKey(std::string_view name) {
  BeforeValue();
  text_ += Escaped(name);
  text_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  text_ += Escaped(text);
}

void JsonWriter::Number(float x) {
  BeforeValue();
  if (std::isfinite(x)) {
    AppendJsonNumber(text_, x);
  } else {
    text_ += "null";  // as the library writes it
  }
}

void JsonWriter::Number(double x) {
  const auto narrow = static_cast<float>(x);
  // A finite double beyond the range of float, such as 1e300, would narrow to infinity and be
  // written as null; it keeps its double digits instead.
  if (std::isfinite(narrow) || !std::isfinite(x)) {
    Number(narrow);
    return;
  }
  BeforeValue();
  char digits[64];
  const auto written = std::to_chars(digits, digits + sizeof digits, x);
  text_.append(digits, written.ptr);
}

void JsonWriter::Integer(long long n) {
  BeforeValue();
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, n);
  text_.append(digits, written.ptr);
}

void JsonWriter::Raw(std::string_view text) {
  BeforeValue();
  text_ += text;
}

void JsonWriter::SendWhenFull() {
  if (text_.size() < pieceBytes_) return;
  send_(text_);
  text_.clear();
}

void JsonWriter::Finish() {
  text_ += '\n';
  send_(text_);
  text_.clear();
}

}  // namespace kestrel
