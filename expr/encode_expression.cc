#include "expr/encode_expression.h"

#include <cstddef>
#include <cstdint>

#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"

namespace parsurf {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsDigitOrPoint(char c) {
  return IsDigit(c) || c == '.';
}

bool IsBinaryOperator(char c) {
  return RoleOf(static_cast<std::uint8_t>(c)) == ItemRole::kBinary;
}

// What may not follow an operator: a closing parenthesis or another operator.
bool IsForbiddenAfterOperator(char c) {
  return c == ')' || IsBinaryOperator(c);
}

// The letters that pass the character check; each one continues a name.
constexpr std::string_view kLetters = "ABCEFIKLNOPQRSTXYZ";
// B, I, O and Q occur only inside a name, never at its start.
constexpr std::string_view kNameStarts = "ACEFKLNPRSTXYZ";

bool IsLetter(char c) {
  return kLetters.find(c) != std::string_view::npos;
}
bool StartsName(char c) {
  return kNameStarts.find(c) != std::string_view::npos;
}
bool IsVariable(char c) {
  return RoleOf(static_cast<std::uint8_t>(c)) == ItemRole::kVariable;
}

bool IsAllowedCharacter(char c) {
  return IsDigitOrPoint(c) || IsBinaryOperator(c) || c == '(' || c == ')' || IsLetter(c);
}

// Steps 1 and 2: capitals and decimal commas as points. False when a
// character lies outside the language's set.
bool Normalize(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ',') c = '.';
    if (!IsAllowedCharacter(c)) return false;
  }
  return true;
}

// The code that stands for an accepted name, or nothing when the name is not
// accepted. `next` is the character right after the name (0 at the end).
bool EncodeName(std::string_view name, char next, std::string& out) {
  if (name.size() == 1) {
    if (!IsVariable(name[0])) return false;
    out += name[0];
    return true;
  }
  if (name == "PI") {
    out += static_cast<char>(code::kPi);
    return true;
  }
  if (next != '(') return false;
  const std::uint8_t function = FunctionCode(name);
  if (function == 0) return false;
  out += static_cast<char>(function);
  return true;
}

// Notes the source index of every encoded byte written since the last note.
void Note(EncodingTrace* trace, std::size_t encodedSize, std::size_t sourceIndex) {
  if (trace == nullptr) return;
  trace->origins.resize(encodedSize, sourceIndex);
}

}  // namespace

std::string EncodeExpression(std::string_view text) {
  return EncodeExpression(text, nullptr);
}

std::string EncodeExpression(std::string_view text, EncodingTrace* trace) {
  const std::string failure(messages::kBadExpression);
  std::string source(text);
  // Where reading stopped, noted on the way out with the failure.
  auto fail = [&failure, trace](std::size_t at) {
    if (trace != nullptr) trace->stop = at;
    return failure;
  };
  if (!Normalize(source)) {
    std::size_t at = 0;
    while (at < source.size() && IsAllowedCharacter(source[at])) ++at;
    return fail(at);
  }

  // One walk checks each token and writes its encoding; the result is used
  // only when the whole text passes.
  std::string out;
  out.reserve(source.size());
  std::size_t opening = 0;
  std::size_t closing = 0;
  const std::size_t length = source.size();
  std::size_t i = 0;
  while (i < length) {
    const char c = source[i];
    const bool hasNext = i + 1 < length;
    const char next = hasNext ? source[i + 1] : '\0';
    // A sign begins the text or follows "(" in the normalized source text.
    const bool signPosition = i == 0 || source[i - 1] == '(';
    if (c == '(' || c == ')') {
      ++(c == '(' ? opening : closing);
      out += c;
    } else if (IsBinaryOperator(c)) {
      if (hasNext && IsForbiddenAfterOperator(next)) return fail(i + 1);
      if (c == '-' && signPosition) {
        out += static_cast<char>(code::kNegate);
      } else if (!(c == '+' && signPosition)) {
        out += c;
      }
    } else if (c == '.') {
      if (i == 0 || !hasNext || !IsDigitOrPoint(source[i - 1]) || !IsDigitOrPoint(next)) {
        return fail(i);
      }
      out += c;
    } else if (IsDigit(c)) {
      out += c;
    } else if (StartsName(c)) {
      std::size_t end = i + 1;
      while (end < length && IsLetter(source[end])) ++end;
      const char after = end < length ? source[end] : '\0';
      if (!EncodeName(std::string_view(source).substr(i, end - i), after, out)) return fail(i);
      Note(trace, out.size(), i);
      i = end;
      continue;
    } else {
      return fail(i);
    }
    Note(trace, out.size(), i);
    ++i;
  }
  if (opening != closing) return fail(length);
  return out;
}

}  // namespace parsurf
