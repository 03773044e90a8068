/*
 * Builds JSON text in a buffer and passes it to the sink in pieces. Keys and values first go
 * through BeforeValue, which writes the comma, line end and indentation their place calls for;
 * levels_ holds the open containers and afterKey_ tells that a key is waiting for its value. The
 * buffer is checked, and sent once it is full, when a container closes. Finish sends the rest, so
 * it has to be the last call.
 */
#include "output/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

namespace kestrel {
namespace {

std::string Escaped(std::string_view text) {
  return nlohmann::ordered_json(std::string(text))
      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Room leaves two blocks beyond the size asked for, so an indentation of 6 can be filled with one
// write of 16 blanks: the 10 too many lie beyond size_ and later text overwrites them.
constexpr std::size_t Block = 16;  // written in whole blocks where there is room

// The shortest text of a finite x, ".0" after a whole number, written at out
// (64 characters of room); its end.
char* WriteNumber(char* out, float x) {
  char* end = std::to_chars(out, out + 64, x).ptr;
  // A 3 comes out as "3" and gets ".0", while "2.5" and "1e+20" stay as they are. Infinity must
  // not come here, as it would end up as "inf.0".
  for (const char* c = out; c < end; ++c) {
    if (*c == '.' || *c == 'e') return end;
  }
  end[0] = '.';
  end[1] = '0';
  return end + 2;
}

}  // namespace

JsonWriter::JsonWriter(Sink send, std::size_t pieceBytes)
    : send_(std::move(send)), pieceBytes_(pieceBytes) {
  text_.resize(pieceBytes_ + 4096);
}

char* JsonWriter::Room(std::size_t size) {
  const std::size_t need = size_ + size + 2 * Block;
  // Growing may move the text, so a pointer from an earlier call of Room must not be used after
  // this one.
  if (need > text_.size()) text_.resize(std::max(need, 2 * text_.size()));
  return text_.data() + size_;
}

void JsonWriter::Put(std::string_view text) {
  char* out = Room(text.size());
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  size_ += text.size();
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
  char* out = Room(indent + 2);
  *out = ',';
  // For the first value the pointer stays where it is and the line end overwrites the comma.
  out += level.Empty ? 0 : 1;
  *out++ = '\n';
  for (std::size_t i = 0; i < indent; i += Block) std::memset(out + i, ' ', Block);
  size_ = static_cast<std::size_t>(out + indent - text_.data());
  level.Empty = false;
}

void JsonWriter::BeginObject() {
  BeforeValue();
  *Room(1) = '{';
  ++size_;
  levels_.push_back({true, true});
}

void JsonWriter::BeginArray() {
  BeforeValue();
  *Room(1) = '[';
  ++size_;
  levels_.push_back({false, true});
}

void JsonWriter::Close(char bracket) {
  // An empty container is closed right behind its opening bracket. Otherwise the bracket gets a
  // line at the parent's indentation, which is why the level is popped before the indentation is
  // worked out.
  const bool empty = levels_.back().Empty;
  levels_.pop_back();
  const std::size_t indent = empty ? 0 : 2 * levels_.size();
  char* out = Room(indent + 2);
  if (!empty) {
    *out++ = '\n';
    for (std::size_t i = 0; i < indent; i += Block) std::memset(out + i, ' ', Block);
    out += indent;
  }
  *out++ = bracket;
  size_ = static_cast<std::size_t>(out - text_.data());
  SendWhenFull();
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  char* out = Room(name.size() + 4);
  *out++ = '"';
  if (!name.empty()) std::memcpy(out, name.data(), name.size());
  out += name.size();
  std::memcpy(out, "\": ", 3);
  size_ += name.size() + 4;
  afterKey_ = true;
}

void JsonWriter::EscapedKey(std::string_view name) {
  BeforeValue();
  Put(Escaped(name));
  Put(": ");
  afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  Put(Escaped(text));
}

void JsonWriter::Number(float x) {
  BeforeValue();
  if (std::isfinite(x)) {
    char* out = Room(64);
    size_ = static_cast<std::size_t>(WriteNumber(out, x) - text_.data());
  } else {
    Put("null");  // as the library writes it
  }
}

void JsonWriter::Number(double x) {
  const auto narrow = static_cast<float>(x);
  // 1e300 is finite but too large for a float, so it is written from the double as 1e+300.
  // Infinity and NaN take the float's path and become null.
  if (std::isfinite(narrow) || !std::isfinite(x)) {
    Number(narrow);
    return;
  }
  BeforeValue();
  char* out = Room(64);
  size_ = static_cast<std::size_t>(std::to_chars(out, out + 64, x).ptr - text_.data());
}

void JsonWriter::Integer(long long n) {
  BeforeValue();
  char* out = Room(24);
  size_ = static_cast<std::size_t>(std::to_chars(out, out + 24, n).ptr - text_.data());
}

void JsonWriter::Raw(std::string_view text) {
  BeforeValue();
  Put(text);
}

void JsonWriter::SendWhenFull() {
  if (size_ < pieceBytes_) return;
  send_(std::string_view(text_.data(), size_));
  size_ = 0;
}

void JsonWriter::Finish() {
  Put("\n");
  send_(std::string_view(text_.data(), size_));
  size_ = 0;
}

}  // namespace kestrel
