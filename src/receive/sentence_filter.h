// Which received lines a view or the monitor shows. An expression is a comma-separated list of
// tokens: letters alone name sentences by address ("GGA" any talker, "GNGGA" one talker, "PGRME"
// or "PGRM" proprietary, "VDM" AIS), anything else ("fix 3", "4807", "\"a,b\"") is text found
// anywhere in the line, ignoring case. "!" before a token excludes what it matches. A line is
// shown when no token includes or one of them matches it, and no excluding token matches it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SentenceFilter {
 public:
  struct Token {
    enum class Kind { Type, AddressPrefix, Text };
    Kind kind;
    bool excludes;
    std::string text;  // upper case for addresses, lower case for text
    bool operator==(const Token&) const = default;
  };

  SentenceFilter() = default;
  explicit SentenceFilter(std::string_view expression);

  // True when every line is shown (the expression had no tokens).
  bool showsEverything() const { return tokens_.empty(); }
  bool matches(std::string_view line) const;
  const std::vector<Token>& tokens() const { return tokens_; }

 private:
  std::vector<Token> tokens_;
  bool hasIncludes_ = false;
};
