/// @file
/// @brief JsonWriter: one JSON value written piece by piece, commas and
/// nesting kept by the writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelka {

/// Writes one JSON value: objects and arrays opened and closed in order, a
/// Key before each member of an object. Numbers that are not finite and empty
/// optionals are written as null.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(const std::string& text);
  JsonWriter& Number(float value);   ///< the shortest text that reads back as the float
  JsonWriter& Number(double value);  ///< the shortest text that reads back as the double
  JsonWriter& Integer(long long value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  /// Key and value in one step; an empty optional is null.
  template <typename T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

  /// The text written so far.
  const std::string& Text() const { return out_; }

 private:
  JsonWriter& Value(const std::string& v) { return String(v); }
  JsonWriter& Value(const char* v) { return String(v); }
  JsonWriter& Value(float v) { return Number(v); }
  JsonWriter& Value(double v) { return Number(v); }
  JsonWriter& Value(int v) { return Integer(v); }
  JsonWriter& Value(long v) { return Integer(v); }
  JsonWriter& Value(long long v) { return Integer(v); }
  JsonWriter& Value(unsigned v) { return Integer(v); }
  JsonWriter& Value(bool v) { return Bool(v); }
  template <typename T>
  JsonWriter& Value(const std::optional<T>& v) {
    return v ? Value(*v) : Null();
  }

  void Separate();  ///< the comma before a value that is not the first of its container
  std::string out_;
  std::vector<bool> empty_;  ///< per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace zelka
