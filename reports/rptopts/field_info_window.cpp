#include "reports/rptopts/field_info_window.h"

#include <cmath>

#include "forms/editor_screen.h"
#include "frame/console_helpers.h"
#include "platform/console/keys.h"
#include "platform/editing/field_checks.h"
#include "platform/runtime/field_info_service.h"
#include "platform/runtime/screen_services.h"

namespace reports {
namespace pe = platform::editing;
namespace keys = platform::keys;
namespace {

constexpr int kLeft = 2;
constexpr int kWidth = 78;
constexpr const char* kListKeys = "<Esc>=exit   <PgUp><PgDn><Home>";
// Half a clock tick of the PC.
constexpr int kEndToneHz = 600, kEndToneMs = 27;

struct Geometry {
  int top = 13;
  int height = 12;
  int rows() const { return height - 5; }
};

Geometry WindowGeometry(forms::EditorContext& ctx) {
  if (ctx.CurrentField <= 0) return Geometry{1, 20};
  return Geometry{ctx.field(ctx.CurrentField).Row > 12 ? 1 : 13, 12};
}

std::string Fitted(const std::string& text, int width) {
  std::string s = text.substr(0, static_cast<std::size_t>(width));
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

void DrawList(forms::EditorContext& ctx, const Geometry& g, const std::vector<std::string>& lines, int first) {
  const std::uint8_t attr = frame::ListPair(ctx.frame).attr();
  for (int r = 1; r <= g.rows(); ++r) {
    const int line = first + r - 1;
    const std::string text = line <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line - 1)] : "";
    ctx.frame.console->Write(g.top + r, kLeft + 1, Fitted(text, kWidth - 2), attr);
  }
}

void PageThrough(forms::EditorContext& ctx, const Geometry& g, const std::vector<std::string>& lines) {
  frame::Frame& f = ctx.frame;
  platform::RowMessageService(*f.console, 25, kListKeys, f.prompt_colour.attr());
  const int rows = g.rows();
  const int count = static_cast<int>(lines.size());
  int first = 1;
  DrawList(ctx, g, lines, first);
  for (;;) {
    frame::WaitAnyKey(f);
    const std::string& key = f.key;
    if (key == keys::kEsc) return;
    if (key == keys::kPgDn || key == keys::kDown) {
      if (first + rows - 1 >= count) {
        f.console->Tone(kEndToneHz, kEndToneMs);
        continue;
      }
      first += rows;
    } else if (key == keys::kPgUp || key == keys::kUp) {
      if (first == 1) {
        f.console->Tone(kEndToneHz, kEndToneMs);
        continue;
      }
      first = std::max(first - rows, 1);
    } else if (key == keys::kHome) {
      first = 1;
    } else {
      continue;
    }
    DrawList(ctx, g, lines, first);
  }
}

}  // namespace

std::vector<std::string> FieldHelpLines(const FieldCodeTable& codes, int field, int count) {
  std::vector<std::string> lines;
  if (field < 1 || field >= static_cast<int>(codes.size())) return lines;
  const auto help = [&](int k) -> const std::string& { return codes[static_cast<std::size_t>(k)].FieldHelpText; };
  int k = field;
  // Each step lands on another reference; after `count` steps the walk can
  // only be going round a circle.
  for (int steps = 0; !help(k).empty() && help(k)[0] == '@'; ++steps) {
    if (steps >= count) {
      k = field;
      break;
    }
    const int j = static_cast<int>(std::nearbyint(std::clamp(LeadingNumber(help(k).substr(1)), -1e6, 1e6)));
    if (j == 0 || k + j < 1 || k + j > count || k + j >= static_cast<int>(codes.size())) break;
    k += j;
  }
  const std::string& text = help(k);
  std::size_t at = 0;
  for (std::size_t end; lines.size() < kMaxInfoLines && (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

std::vector<std::string> FieldRuleLines(const forms::FieldDefinition& f) {
  std::string first = f.Required ? "Required," : "Not required,";
  if (f.Type == pe::kTypeText || f.Type == pe::kTypeNumber) first += " " + std::to_string(f.Length);
  if (f.Type == pe::kTypeText) first += " character(s).";
  if (f.Type == pe::kTypeNumber) first += " digits, " + std::to_string(f.Decimals) + " decimals.";
  if (!f.ValidValues.empty()) first += "  Valid values= " + f.ValidValues.substr(0, f.ValidValues.size() - 1) + ".";
  if (f.Type >= pe::kTypeMonth && f.Type <= pe::kTypeYear) {
    static const char* const kPart[] = {"  Month", "  Day", "  Year"};
    first += std::string(kPart[f.Type - pe::kTypeMonth]) + " part of a date (MM/DD/YY).";
  }
  std::string second;
  if (f.Default.find_first_not_of(' ') != std::string::npos) second += "Default=" + f.Default;
  if (!f.Low.empty()) second += "  Low=" + f.Low;
  if (f.High != pe::kTopValue) second += "  High=" + f.High;
  const std::size_t b = second.find_first_not_of(' ');
  return {first, b == std::string::npos ? std::string() : second.substr(b)};
}

void ShowFieldInfoWindow(forms::EditorContext& ctx, const std::vector<std::string>& lines) {
  frame::Frame& f = ctx.frame;
  platform::Console& con = *f.console;
  const Geometry g = WindowGeometry(ctx);
  const frame::ColourPair list = frame::ListPair(f);
  platform::WindowService(con, {.colour = platform::WindowColour::Pair(list.fg, list.bg),
                                .top = g.top, .left = kLeft, .width = kWidth, .height = g.height});
  forms::FieldDefinition rules;
  if (ctx.CurrentField >= 1) {
    rules = ctx.field(ctx.CurrentField);
    platform::FieldInfoService(con, Fitted(ctx.EditText, rules.Length), rules.Row, rules.Column,
                               forms::FieldAttr(ctx) ^ 0x08);
  }
  con.Write(g.top + 8, kLeft + 1, std::string(kWidth - 2, '\xc4'), list.attr());
  const auto rule_lines = FieldRuleLines(rules);
  for (int i = 0; i < 2; ++i)
    con.Write(g.top + 9 + i, kLeft + 2, rule_lines[static_cast<std::size_t>(i)].substr(0, kWidth - 5), list.attr());
  PageThrough(ctx, g, lines);
}

}  // namespace reports
