/*
 * Turns a ChainArea into one byte string and back. Serialize and Parse both walk the members
 * through VisitSlots, with a Writer or a Reader as visitor, so a single list fixes the slot order
 * for both directions. The C++ type of a member selects the Field overload and thereby the slot's
 * kind byte. The Reader checks kind and length before it uses a slot's bytes and throws
 * ProgramError on a mismatch, so Parse returns either a fully read ChainArea or nothing. Bytes
 * after the last slot are kept as the Trailer.
 */
#include "frame/chain_area.h"


#include "platform/little_endian.h"
#include "platform/program_error.h"

namespace frame {
namespace {

// The travelling form: the magic text, a version byte, then every slot in
// order as a kind byte, a 4-byte little-endian length and the slot's bytes,
// then the trailer as it came. Integers are 2-byte little-endian.
constexpr std::string_view kMagic = "CHAINAREA";
// Parse accepts exactly this value, so bytes with another version are refused before a slot is
// looked at.
constexpr char kVersion = 1;
// These values travel in the bytes, so renumbering them breaks the reading of anything already
// written. Reserved slots hold text too, but their own kind keeps a shift between the two from
// passing unnoticed.
enum SlotKind : char { kText = 1, kInteger = 2, kIntegerArray = 3, kFixedBuffer = 4, kReserved = 5 };

// Error number of a ChainArea that cannot be read: the program was not
// started through the suite in any usable way.
constexpr int kErrorUnreadableChain = 245;

// Calls the visitor's Field for every slot in slot order and its Reserved for
// the reserved slots, taken from Reserved in turn. C is ChainArea or const
// ChainArea.
template <class C, class V>
void VisitSlots(C& c, V& v) {
  // Runs on across all the calls of reserved below: slot 2 is Reserved[0], slots 7 and 8 are
  // Reserved[1] and [2], and slot 31 is Reserved[9]. The array therefore needs ten elements.
  int r = 0;
  auto reserved = [&](int count) {
    for (int i = 0; i < count; ++i) v.Reserved(c.Reserved[r++]);
  };
  // The comma fold calls Field strictly from left to right, which the slot order depends on. The
  // references are const for the Writer and writable for the Reader.
  auto fields = [&](auto&... slot) { (v.Field(slot), ...); };
  fields(c.StartMode);                                                   // 1
  reserved(1);                                                           // 2
  fields(c.ScreenTitle, c.ProgramName, c.NextProgram, c.ReportAnswers);  // 3-6
  reserved(2);                                                           // 7-8
  fields(c.PrinterMessage);                                              // 9
  reserved(1);                                                           // 10
  fields(c.DiskSaveMarks);                                               // 11
  reserved(1);                                                           // 12
  fields(c.DataPath, c.ModuleFlags);                                     // 13-14
  reserved(1);                                                           // 15
  fields(c.DisplayWords);                                                // 16
  reserved(1);                                                           // 17
  fields(c.PeriodDate, c.SortDataFile, c.SortRecordLength, c.SortKeyCount, c.SortOutputFile,
         c.SelectionSpec);                                               // 18-23
  reserved(1);                                                           // 24
  fields(c.SortKeyLengths, c.RunStatus);                                 // 25-26
  reserved(1);                                                           // 27
  fields(c.SortKeyStarts, c.SuiteConfig, c.HomeProgram);                 // 28-30
  reserved(1);                                                           // 31
  fields(c.FormFeedCodes, c.PageStartCodes, c.ReportEndCodes, c.CallerTitle, c.WindowColours,
         c.OpenFileFlags, c.PreFileBuffer);                              // 32-38
}

std::string I16Bytes(const std::int16_t* n, std::size_t count) {
  std::string out;
  // The cast keeps the bit pattern, so negative values survive: -2 becomes FE FF and GetI16
  // restores it.
  for (std::size_t i = 0; i < count; ++i) platform::AppendU16(out, static_cast<std::uint16_t>(n[i]));
  return out;
}

struct Writer {
  std::string out;
  // The text "AB" becomes 01, then 02 00 00 00, then the two characters. The length counts bytes,
  // not elements, so an array of three integers has length 6.
  void Slot(SlotKind kind, std::string_view bytes) {
    out.push_back(kind);
    platform::AppendU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
  }
  void Field(const std::string& s) { Slot(kText, s); }
  void Reserved(const std::string& s) { Slot(kReserved, s); }
  void Field(std::int16_t n) { Slot(kInteger, I16Bytes(&n, 1)); }
  template <std::size_t N>
  void Field(const std::array<std::int16_t, N>& a) {
    Slot(kIntegerArray, I16Bytes(a.data(), N));
  }
  template <std::size_t N>
  void Field(const std::array<std::uint8_t, N>& a) {
    Slot(kFixedBuffer, std::string_view(reinterpret_cast<const char*>(a.data()), N));
  }
};

[[noreturn]] void Malformed(const std::string& why) {
  throw platform::ProgramError(kErrorUnreadableChain, "ChainArea " + why);
}

// Between calls `pos` stands at the kind byte of the next slot and never beyond the end of `in`,
// so `in.size() - pos` cannot wrap. `slot` counts from 1 and serves the error messages.
struct Reader {
  std::string_view in;
  std::size_t pos = 0;
  int slot = 0;

  [[noreturn]] void SlotMalformed(const std::string& why) const {
    Malformed("slot " + std::to_string(slot) + " " + why);
  }
  std::string_view Slot(SlotKind kind) {
    ++slot;
    // Five bytes are the kind and the length; both must be present before either is read.
    if (in.size() - pos < 5) Malformed("cut short at slot " + std::to_string(slot));
    if (in[pos] != kind) SlotMalformed("has the wrong kind");
    const std::uint32_t n = platform::GetU32(in, pos + 1);
    pos += 5;
    // Compared with what remains rather than by adding `n` to `pos`, a sum that could overflow
    // with a large length where size_t has 32 bits.
    if (n > in.size() - pos) SlotMalformed("runs past the end");
    std::string_view bytes = in.substr(pos, n);
    pos += n;
    return bytes;
  }
  // The slot's bytes, which must be `size` long.
  std::string_view SizedSlot(SlotKind kind, std::size_t size, const char* why) {
    const std::string_view b = Slot(kind);
    if (b.size() != size) SlotMalformed(why);
    return b;
  }
  // Reads 2 * count bytes without checking; the callers get `b` from SizedSlot, which has already
  // made sure of its size.
  static void I16s(std::string_view b, std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = platform::GetI16(b, 2 * i);
  }
  // Slot returns a view into the input, so the text is copied here to outlive the caller's bytes.
  void Field(std::string& s) { s = std::string(Slot(kText)); }
  void Reserved(std::string& s) { s = std::string(Slot(kReserved)); }
  void Field(std::int16_t& n) { I16s(SizedSlot(kInteger, 2, "is not one integer"), &n, 1); }
  template <std::size_t N>
  void Field(std::array<std::int16_t, N>& a) {
    I16s(SizedSlot(kIntegerArray, 2 * N, "has the wrong number of elements"), a.data(), N);
  }
  template <std::size_t N>
  void Field(std::array<std::uint8_t, N>& a) {
    const std::string_view b = SizedSlot(kFixedBuffer, N, "has the wrong size");
    for (std::size_t i = 0; i < N; ++i) a[i] = static_cast<std::uint8_t>(b[i]);
  }
};

}  // namespace

std::string ChainArea::Serialize() const {
  Writer w;
  w.out.append(kMagic);
  w.out.push_back(kVersion);
  VisitSlots(*this, w);
  // The Trailer has no kind or length, so it must come last: Parse takes everything after slot 38
  // for it.
  w.out.append(Trailer);
  return w.out;
}

ChainArea ChainArea::Parse(std::string_view bytes) {
  // The size test comes first and includes the version byte, so the next check can index it and
  // the Reader starts within the bytes.
  if (bytes.size() < kMagic.size() + 1 || bytes.substr(0, kMagic.size()) != kMagic)
    Malformed("is not in the suite's form");
  if (bytes[kMagic.size()] != kVersion) Malformed("has an unknown version");
  ChainArea c;
  Reader r{bytes, kMagic.size() + 1};
  VisitSlots(c, r);
  // With nothing left, `r.pos` equals the size and substr gives an empty Trailer instead of
  // throwing.
  c.Trailer = std::string(bytes.substr(r.pos));
  return c;
}

}  // namespace frame
