// The ChainArea: the shared variables that survive the switch from one
// program of the suite to the next, slot by slot in their fixed order. The
// reserved slots belong to the suite's other programs and pass through
// unchanged, as do any bytes this version does not know.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace frame {

struct ChainArea {
  std::string StartMode;                       // 1
  std::string ScreenTitle;                     // 3
  std::string ProgramName;                     // 4
  std::string NextProgram;                     // 5
  std::string ReportAnswers;                   // 6
  std::string PrinterMessage;                  // 9
  std::string DiskSaveMarks;                   // 11
  std::string DataPath;                        // 13
  std::array<std::int16_t, 7> ModuleFlags{};   // 14: PB, PR, GL, AR, MB, AP, TH
  std::array<std::int16_t, 4> DisplayWords{};  // 16
  std::string PeriodDate;                      // 18
  std::string SortDataFile;                    // 19
  std::int16_t SortRecordLength = 0;           // 20
  std::int16_t SortKeyCount = 0;               // 21
  std::string SortOutputFile;                  // 22
  std::string SelectionSpec;                   // 23
  std::array<std::int16_t, 16> SortKeyLengths{};  // 25: element 0 = total
  std::int16_t RunStatus = 0;                  // 26
  std::string SortKeyStarts;                   // 28
  std::string SuiteConfig;                     // 29
  std::string HomeProgram;                     // 30
  std::string FormFeedCodes;                   // 32
  std::string PageStartCodes;                  // 33
  std::string ReportEndCodes;                  // 34
  std::string CallerTitle;                     // 35
  std::array<std::int16_t, 6> WindowColours{}; // 36
  std::array<std::int16_t, 54> OpenFileFlags{};  // 37: file numbers 0..53
  std::array<std::uint8_t, 51> PreFileBuffer{};  // 38

  // The reserved slots 2, 7, 8, 10, 12, 15, 17, 24, 27 and 31, as opaque bytes.
  static constexpr std::array<int, 10> kReservedSlots{2, 7, 8, 10, 12, 15, 17, 24, 27, 31};
  std::array<std::string, kReservedSlots.size()> Reserved{};
  std::string Trailer;  // bytes after the last known slot, kept as they came

  // The travelling form: every slot in order, each as a length and its bytes.
  std::string Serialize() const;
  // Throws platform::ProgramError on a form it cannot read.
  static ChainArea Parse(std::string_view bytes);

  bool operator==(const ChainArea&) const = default;
};

}  // namespace frame
