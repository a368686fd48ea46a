/*
 * Turns a comma-separated expression into tokens once, then tests lines against them. The
 * constructor picks each token's kind and stores its text in the case the comparison expects, so
 * matches has to fold only the line. A line passes when no "!" token matches it and, if there are
 * tokens without "!", at least one of those does.
 */
#include "receive/sentence_filter.h"

#include <algorithm>

namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ISO-8859-1 letters too, so that text typed in either case finds them.
char lower(char c) {
  // char may be signed, and then letters from 0xC0 on would compare as negative. 0xD7 is the
  // multiplication sign, which has no lower case.
  const auto byte = static_cast<unsigned char>(c);
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
    return static_cast<char>(byte + 32);
  return c;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The tokens as typed, split at the commas outside double quotes.
std::vector<std::string> splitTokens(std::string_view expression) {
  // Starts with one empty token, so that back() is valid from the first character on.
  std::vector<std::string> tokens(1);
  bool quoted = false;
  for (const char c : expression) {
    // The quote stays in the token, because the constructor tells quoted text by it. "a,b",GGA
    // gives two tokens.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted)
      tokens.emplace_back();
    else
      tokens.back() += c;
  }
  return tokens;
}

// The address of the line's first sentence: after its "$" or "!", up to "," or "*".
std::string_view addressOf(std::string_view line) {
  const std::size_t start = line.find_first_of("$!");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = line.substr(start + 1);
  // find_first_of gives npos when nothing ends the address; std::min then takes the whole rest.
  return rest.substr(0, std::min(rest.find_first_of(",*\r\n"), rest.size()));
}

bool equalsUpper(std::string_view text, std::string_view upperText) {
  // Only text is folded, so upperText must be upper case already. The size test keeps std::equal
  // inside it.
  return text.size() == upperText.size() &&
         std::equal(text.begin(), text.end(), upperText.begin(),
                    [](char a, char b) { return upper(a) == b; });
}

bool containsLower(std::string_view line, std::string_view lowerText) {
  return std::search(line.begin(), line.end(), lowerText.begin(), lowerText.end(),
                     [](char a, char b) { return lower(a) == b; }) != line.end();
}

bool tokenMatches(const SentenceFilter::Token& token, std::string_view line) {
  using Kind = SentenceFilter::Token::Kind;
  if (token.kind == Kind::Text) return containsLower(line, token.text);
  const std::string_view address = addressOf(line);
  if (token.kind == Kind::Type) {
    // Talker (two letters) and type; "P" starts a maker's sentence, not a talker.
    return address.size() == 5 && upper(address[0]) != 'P' &&
           equalsUpper(address.substr(2), token.text);
  }
  // "GP" matches "GPGGA" and "GPRMC" alike.
  return address.size() >= token.text.size() &&
         equalsUpper(address.substr(0, token.text.size()), token.text);
}

}  // namespace

SentenceFilter::SentenceFilter(std::string_view expression) {
  for (const std::string& typed : splitTokens(expression)) {
    std::string_view text = trimmed(typed);
    const bool excludes = text.starts_with('!');
    // Trimmed again, so that "! GGA" works like "!GGA".
    if (excludes) text = trimmed(text.substr(1));
    Token token{Token::Kind::Text, excludes, {}};
    // The length keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      text = text.substr(1, text.size() - 2);
    } else if (text.starts_with('"')) {
      text.remove_prefix(1);  // a quote not closed yet, while it is typed
    } else if (!text.empty() && std::all_of(text.begin(), text.end(), isLetter)) {
      // Only unquoted letters get here: GGA is a type and GPGGA a prefix, while "GGA" in quotes or
      // GGA1 stays text.
      token.kind = text.size() == 3 ? Token::Kind::Type : Token::Kind::AddressPrefix;
    }
    // Skipped before hasIncludes_ is set; otherwise the empty token after the comma in "!GSV,"
    // would count as something to include.
    if (text.empty()) continue;
    for (const char c : text) token.text += token.kind == Token::Kind::Text ? lower(c) : upper(c);
    hasIncludes_ = hasIncludes_ || !excludes;
    tokens_.push_back(std::move(token));
  }
}

bool SentenceFilter::matches(std::string_view line) const {
  // With exclusions only, or no tokens, a line is in unless something excludes it.
  bool included = !hasIncludes_;
  for (const Token& token : tokens_) {
    if (token.excludes) {
      // The loop goes on after an include has matched, because a later exclusion still overrules
      // it.
      if (tokenMatches(token, line)) return false;
    } else if (!included && tokenMatches(token, line)) {
      included = true;
    }
  }
  return included;
}
