// A JSON document written as it goes, in the layout of nlohmann's dump(2) (two
// blanks an indentation level, ": " after a key, empty containers as {} and
// []), every single-precision number in the shortest text of its float. The
// text is handed to the stream in pieces, so a document of any size never has
// more than a piece in memory, and no value is built as an object first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class JsonWriter {
 public:
  // Hands the text to send in pieces of about pieceBytes (send raises when
  // its output cannot be written).
  using Sink = std::function<void(std::string_view piece)>;
  explicit JsonWriter(Sink send, std::size_t pieceBytes = std::size_t{1} << 20);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Containers: each value inside an object follows its Key.
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // A key of the object being written. name is written as it is: a key the
  // program gives, plain ASCII without quotes or backslashes.
  void Key(std::string_view name);
  // A key or a string value that may hold anything: escaped as the library
  // escapes it, bytes that are not UTF-8 replaced.
  void EscapedKey(std::string_view name);
  void String(std::string_view text);

  // A single-precision value: the shortest text of the float (".0" after a
  // whole number), "null" when it is not finite.
  void Number(float x);
  // A value of the engine in single precision like the results, unless it
  // lies beyond single precision: then the shortest text of the double.
  void Number(double x);
  void Integer(long long n);
  // Text written as it is, as one value (a literal the caller has made).
  void Raw(std::string_view text);

  // Ends the document with a line end and sends what is left.
  void Finish();

 private:
  void BeforeValue();
  void Close(char bracket);
  void SendWhenFull();
  // Room for size characters and a block beyond them at the end of the text.
  char* Room(std::size_t size);
  void Put(std::string_view text);

  struct Level {
    bool Object = false;
    bool Empty = true;
  };
  Sink send_;
  std::size_t pieceBytes_;
  std::string text_;  // its first size_ characters are the text to send
  std::size_t size_ = 0;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace kestrel
