/*
 * Turns script text into the list of steps the headless console plays back. ParseKeyScript walks
 * the bytes once and sorts what it meets into line ends, UTF-8 characters, plain bytes and <...>
 * tokens, which ParseToken resolves. Token names are lowered to one case before they are compared.
 * A bad script throws with an offset, so a caller gets the whole list or none of it.
 */
#include "platform/console/key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/console/cp437.h"
#include "platform/console/keys.h"
#include "platform/text/text.h"

namespace platform {
namespace {

// Wait times above this are surely a mistake in the script (over a day).
constexpr long kMaxWaitMs = 24L * 60 * 60 * 1000;

std::optional<std::string> NamedKey(const std::string& name) {
  // The count must equal the number of entries: a larger one would leave null names for the
  // comparison below.
  static const std::array<std::pair<const char*, std::string>, 17> kNamed = {{
      {"up", keys::kUp},       {"down", keys::kDown},    {"left", keys::kLeft},
      {"right", keys::kRight}, {"home", keys::kHome},    {"end", keys::kEnd},
      {"pgup", keys::kPgUp},   {"pgdn", keys::kPgDn},    {"ins", keys::kIns},
      {"del", keys::kDel},     {"tab", keys::kTab},      {"s-tab", keys::kShiftTab},
      {"alt-x", keys::kAltX},  {"enter", keys::kEnter},  {"esc", keys::kEsc},
      {"bs", keys::kBackspace}, {"lt", "<"},
  }};
  for (const auto& [n, key] : kNamed) {
    if (name == n) return key;
  }
  // At most two digits reach stoi, so it cannot overflow. f01 fails on its leading zero and f11 on
  // the range.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10 && name[1] != '0') return keys::F(n);
  }
  return std::nullopt;
}

// Takes lower case only, since ParseToken lowers the token first.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void Fail(std::size_t offset, const std::string& what) {
  throw KeyScriptError("key script, offset " + std::to_string(offset) + ": " + what);
}

ScriptStep ParseToken(std::string_view token, std::size_t offset) {
  const std::string name = text::LowerAscii(token);
  if (auto key = NamedKey(name)) return {ScriptStep::Kind::kKey, *key, 0};
  if (name == "dump") return {ScriptStep::Kind::kDump, "", 0};
  if (name == "await") return {ScriptStep::Kind::kAwait, "", 0};
  if (name.size() == 3 && name[0] == 'x') {
    int hi = HexDigit(name[1]), lo = HexDigit(name[2]);
    if (hi < 0 || lo < 0) Fail(offset, "bad byte <" + std::string(token) + ">");
    return {ScriptStep::Kind::kKey, std::string(1, static_cast<char>(hi * 16 + lo)), 0};
  }
  if (name.rfind("wait ", 0) == 0) {
    std::string_view digits = std::string_view(name).substr(5);
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    // Nine digits at most keep stol within even a 32-bit long; the limit of one day, 86,400,000,
    // then keeps the value within int.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      Fail(offset, "bad wait time <" + std::string(token) + ">");
    }
    long ms = std::stol(std::string(digits));
    if (ms > kMaxWaitMs) Fail(offset, "wait time too long <" + std::string(token) + ">");
    return {ScriptStep::Kind::kWait, "", static_cast<int>(ms)};
  }
  Fail(offset, "unknown key <" + std::string(token) + ">");
}

// The character of a well-formed UTF-8 sequence of two to four bytes at the
// start of text, and its length; nothing for anything else.
std::optional<std::pair<char32_t, std::size_t>> Utf8Character(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t cp;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only encode values below 0x80, which take one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
    // After F0, a second byte below 90 would give a value that fits in three bytes; after F4, one
    // above 8F would pass U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return std::nullopt;
    // For ü, bytes C3 BC, the lead leaves 3, and 3 * 64 + 60 = 252, which is U+00FC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return std::make_pair(cp, length);
}

}  // namespace

std::vector<ScriptStep> ParseKeyScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    // Raw bytes that happen to form a valid sequence are read as that one character; <xHH> types
    // them singly.
    if (auto utf8 = Utf8Character(text.substr(i))) {
      // A script is usually written as UTF-8: "ü" types the PC's ü.
      auto byte = Cp437FromCodePoint(utf8->first);
      if (!byte) Fail(i, "a character the PC keyboard cannot type (use <xHH>)");
      steps.push_back({ScriptStep::Kind::kKey, std::string(1, static_cast<char>(*byte)), 0});
      // The loop's own increment covers the remaining byte.
      i += utf8->second - 1;
      continue;
    }
    if (c != '<') {
      steps.push_back({ScriptStep::Kind::kKey, std::string(1, c), 0});
      continue;
    }
    // Stopping at a line end as well keeps a forgotten > from swallowing the next line.
    const std::size_t close = text.find_first_of(">\r\n", i + 1);
    if (close == std::string_view::npos || text[close] != '>') Fail(i, "unclosed <");
    steps.push_back(ParseToken(text.substr(i + 1, close - i - 1), i));
    i = close;
  }
  return steps;
}

}  // namespace platform
