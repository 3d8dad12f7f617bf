#include "frame/chain_area.h"


#include "platform/program_error.h"

namespace frame {
namespace {

// The travelling form: the magic text, a version byte, then every slot in
// order as a kind byte, a 4-byte little-endian length and the slot's bytes,
// then the trailer as it came. Integers are 2-byte little-endian.
constexpr std::string_view kMagic = "CHAINAREA";
constexpr char kVersion = 1;
enum SlotKind : char { kText = 1, kInteger = 2, kIntegerArray = 3, kFixedBuffer = 4, kReserved = 5 };

// Error number of a ChainArea that cannot be read: the program was not
// started through the suite in any usable way.
constexpr int kErrorUnreadableChain = 245;

// Calls the visitor for every slot in slot order, the reserved slots taken
// from Reserved in turn. C is ChainArea or const ChainArea.
template <class C, class V>
void VisitSlots(C& c, V& v) {
  int r = 0;
  auto reserved = [&]() { v.Reserved(c.Reserved[r++]); };
  v.Text(c.StartMode);         // 1
  reserved();                  // 2
  v.Text(c.ScreenTitle);       // 3
  v.Text(c.ProgramName);       // 4
  v.Text(c.NextProgram);       // 5
  v.Text(c.ReportAnswers);     // 6
  reserved();                  // 7
  reserved();                  // 8
  v.Text(c.PrinterMessage);    // 9
  reserved();                  // 10
  v.Text(c.DiskSaveMarks);     // 11
  reserved();                  // 12
  v.Text(c.DataPath);          // 13
  v.Array(c.ModuleFlags);      // 14
  reserved();                  // 15
  v.Array(c.DisplayWords);     // 16
  reserved();                  // 17
  v.Text(c.PeriodDate);        // 18
  v.Text(c.SortDataFile);      // 19
  v.Integer(c.SortRecordLength);  // 20
  v.Integer(c.SortKeyCount);      // 21
  v.Text(c.SortOutputFile);    // 22
  v.Text(c.SelectionSpec);     // 23
  reserved();                  // 24
  v.Array(c.SortKeyLengths);   // 25
  v.Integer(c.RunStatus);      // 26
  reserved();                  // 27
  v.Text(c.SortKeyStarts);     // 28
  v.Text(c.SuiteConfig);       // 29
  v.Text(c.HomeProgram);       // 30
  reserved();                  // 31
  v.Text(c.FormFeedCodes);     // 32
  v.Text(c.PageStartCodes);    // 33
  v.Text(c.ReportEndCodes);    // 34
  v.Text(c.CallerTitle);       // 35
  v.Array(c.WindowColours);    // 36
  v.Array(c.OpenFileFlags);    // 37
  v.Buffer(c.PreFileBuffer);   // 38
}

void PutU32(std::string& out, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void PutI16(std::string& out, std::int16_t n) {
  const auto u = static_cast<std::uint16_t>(n);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

struct Writer {
  std::string out;
  void Slot(SlotKind kind, std::string_view bytes) {
    out.push_back(kind);
    PutU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
  }
  void Text(const std::string& s) { Slot(kText, s); }
  void Reserved(const std::string& s) { Slot(kReserved, s); }
  void Integer(std::int16_t n) {
    std::string b;
    PutI16(b, n);
    Slot(kInteger, b);
  }
  template <std::size_t N>
  void Array(const std::array<std::int16_t, N>& a) {
    std::string b;
    for (auto n : a) PutI16(b, n);
    Slot(kIntegerArray, b);
  }
  template <std::size_t N>
  void Buffer(const std::array<std::uint8_t, N>& a) {
    Slot(kFixedBuffer, std::string_view(reinterpret_cast<const char*>(a.data()), N));
  }
};

[[noreturn]] void Malformed(const std::string& why) {
  throw platform::ProgramError(kErrorUnreadableChain, "ChainArea " + why);
}

struct Reader {
  std::string_view in;
  std::size_t pos = 0;
  int slot = 0;

  std::string_view Slot(SlotKind kind) {
    ++slot;
    if (in.size() - pos < 5) Malformed("cut short at slot " + std::to_string(slot));
    if (in[pos] != kind) Malformed("slot " + std::to_string(slot) + " has the wrong kind");
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[pos + 1 + i])) << (8 * i);
    pos += 5;
    if (n > in.size() - pos) Malformed("slot " + std::to_string(slot) + " runs past the end");
    std::string_view bytes = in.substr(pos, n);
    pos += n;
    return bytes;
  }
  static std::int16_t I16(std::string_view b, std::size_t at) {
    const auto lo = static_cast<unsigned char>(b[at]);
    const auto hi = static_cast<unsigned char>(b[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  void Text(std::string& s) { s = std::string(Slot(kText)); }
  void Reserved(std::string& s) { s = std::string(Slot(kReserved)); }
  void Integer(std::int16_t& n) {
    const std::string_view b = Slot(kInteger);
    if (b.size() != 2) Malformed("slot " + std::to_string(slot) + " is not one integer");
    n = I16(b, 0);
  }
  template <std::size_t N>
  void Array(std::array<std::int16_t, N>& a) {
    const std::string_view b = Slot(kIntegerArray);
    if (b.size() != 2 * N) Malformed("slot " + std::to_string(slot) + " has the wrong number of elements");
    for (std::size_t i = 0; i < N; ++i) a[i] = I16(b, 2 * i);
  }
  template <std::size_t N>
  void Buffer(std::array<std::uint8_t, N>& a) {
    const std::string_view b = Slot(kFixedBuffer);
    if (b.size() != N) Malformed("slot " + std::to_string(slot) + " has the wrong size");
    for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<std::uint8_t>(b[i]);
  }
};

}  // namespace

std::string ChainArea::Serialize() const {
  Writer w;
  w.out.append(kMagic);
  w.out.push_back(kVersion);
  VisitSlots(*this, w);
  w.out.append(Trailer);
  return w.out;
}

ChainArea ChainArea::Parse(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 1 || bytes.substr(0, kMagic.size()) != kMagic)
    Malformed("is not in the suite's form");
  if (bytes[kMagic.size()] != kVersion) Malformed("has an unknown version");
  ChainArea c;
  Reader r{bytes, kMagic.size() + 1};
  VisitSlots(c, r);
  c.Trailer = std::string(bytes.substr(r.pos));
  return c;
}

}  // namespace frame
