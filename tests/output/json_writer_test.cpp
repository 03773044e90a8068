#include "output/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace kestrel {
namespace {

using Json = nlohmann::ordered_json;

// Writes the document through the writer as its items come.
void Replay(const Json& value, JsonWriter& json) {
  if (value.is_object()) {
    json.BeginObject();
    for (auto item = value.begin(); item != value.end(); ++item) {
      json.Key(item.key());
      Replay(item.value(), json);
    }
    json.EndObject();
  } else if (value.is_array()) {
    json.BeginArray();
    for (const Json& item : value) Replay(item, json);
    json.EndArray();
  } else if (value.is_number_float()) {
    json.Number(static_cast<float>(value.get<double>()));
  } else if (value.is_number_integer()) {
    json.Integer(value.get<long long>());
  } else if (value.is_string()) {
    json.String(value.get<std::string>());
  } else {
    json.Raw(value.dump());
  }
}

// A document of nested objects and arrays, empty ones among them, with values
// of every kind; its floats are sixteenths, whose shortest text is the same as
// a float and as a double (below 4096, where a float keeps four bits after the point).
Json RandomDocument(std::mt19937& random, int depth) {
  std::uniform_int_distribution<int> pick(0, depth > 3 ? 3 : 6);
  switch (pick(random)) {
    case 0:
      return static_cast<double>(static_cast<int>(random() % 131072) - 65536) / 16;
    case 1:
      return static_cast<int>(random() % 100000) - 50000;
    case 2:
      return "text \"" + std::to_string(random() % 100) + "\"\n";
    case 3:
      return random() % 2 == 0 ? Json(nullptr) : Json(true);
    case 4:
    case 5: {
      Json object = Json::object();
      const int n = static_cast<int>(random() % 4);
      for (int i = 0; i < n; ++i)
        object["key" + std::to_string(i)] = RandomDocument(random, depth + 1);
      return object;
    }
    default: {
      Json array = Json::array();
      const int n = static_cast<int>(random() % 4);
      for (int i = 0; i < n; ++i) array.push_back(RandomDocument(random, depth + 1));
      return array;
    }
  }
}

std::string Written(const Json& document, std::size_t pieceBytes = 64) {
  std::string text;
  JsonWriter json([&text](std::string_view piece) { text += piece; }, pieceBytes);
  Replay(document, json);
  json.Finish();
  return text;
}

// The layout is that of the library's dump(2), piece by piece as it is sent.
TEST(JsonWriter, LaysOutDocumentsAsTheLibrarysDump) {
  std::mt19937 random(7);
  for (int i = 0; i < 500; ++i) {
    Json document = Json::object();
    document["root"] = RandomDocument(random, 0);
    document["empty_object"] = Json::object();
    document["empty_array"] = Json::array();
    EXPECT_EQ(Written(document), document.dump(2) + "\n") << document.dump();
  }
  EXPECT_EQ(Written(Json::array()), "[]\n");
}

TEST(JsonWriter, WritesEveryNumberAsTheSolveDocumentDoes) {
  const struct {
    double Value;
    bool AsFloat;
    const char* Text;
  } cases[] = {
      {0.1, true, "0.1"},  // the float's shortest text, not the double's
      {3, true, "3.0"},
      {-0.0, true, "-0.0"},
      {1e-7, true, "1e-07"},
      {1e30, true, "1e+30"},
      {0.1, false, "0.1"},       // a double that is narrowed first
      {1e300, false, "1e+300"},  // beyond single precision: the double's text
      {std::numeric_limits<double>::quiet_NaN(), false, "null"},
      {std::numeric_limits<double>::infinity(), true, "null"},
  };
  for (const auto& c : cases) {
    std::string text;
    JsonWriter json([&text](std::string_view piece) { text += piece; });
    if (c.AsFloat) {
      json.Number(static_cast<float>(c.Value));
    } else {
      json.Number(c.Value);
    }
    json.Finish();
    EXPECT_EQ(text, std::string(c.Text) + "\n") << c.Value;
  }
}

// The text the writer gives one float, without the document's line end.
std::string NumberText(float x) {
  std::string text;
  JsonWriter json([&text](std::string_view piece) { text += piece; }, 64);
  json.Number(x);
  json.Finish();
  text.pop_back();
  return text;
}

TEST(JsonWriter, WritesAFloatAsItsShortestText) {
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},
      {0.0f, "0.0"},
      {1.0f, "1.0"},
      {-2.5f, "-2.5"},
      {0.3f, "0.3"},
      {1e-7f, "1e-07"},
      {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {-1.1754944e-38f, "-1.1754944e-38"},
      {-3.2489844e+20f, "-3.2489844e+20"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(NumberText(x), text);
}

TEST(JsonWriter, AFloatReadsBackAsTheSameFloat) {
  std::mt19937 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = NumberText(x);
    const auto parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_number_float()) << text;
    const auto back = static_cast<float>(parsed.get<double>());
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << text;
  }
}

// Deep nesting (indentation of many blocks) and values longer than the
// writer's buffer, sent in small pieces.
TEST(JsonWriter, LaysOutDeepAndLongDocuments) {
  Json document = Json::array();
  Json* inner = &document;
  for (int depth = 0; depth < 24; ++depth) {
    Json level = depth % 2 == 0 ? Json::object() : Json::array();
    if (depth % 2 == 0) {
      level["k"] = 1.5;
      level[std::string(3000, 'a' + static_cast<char>(depth % 26))] = depth;
    } else {
      level.push_back(-0.25);
      level.push_back(std::string(5000, 'x'));
    }
    if (inner->is_array()) {
      inner->push_back(std::move(level));
      inner = &inner->back();
    } else {
      (*inner)["next"] = std::move(level);
      inner = &(*inner)["next"];
    }
  }
  for (const std::size_t piece : {std::size_t{1}, std::size_t{64}, std::size_t{1} << 20}) {
    EXPECT_EQ(Written(document, piece), document.dump(2) + "\n") << "pieces of " << piece;
  }
}

// Names typed by the user go out escaped, bytes that are not UTF-8 replaced.
TEST(JsonWriter, EscapesKeysAndStrings) {
  std::string text;
  JsonWriter json([&text](std::string_view piece) { text += piece; });
  json.BeginObject();
  json.EscapedKey("a \"b\"\\");
  json.String("caf\xe9");
  json.EndObject();
  json.Finish();
  EXPECT_EQ(text, "{\n  \"a \\\"b\\\"\\\\\": \"caf\xef\xbf\xbd\"\n}\n");
}

}  // namespace
}  // namespace kestrel
