// The frame's variables of one program run: what start-up copies from the
// ChainArea and SuiteConfig, the data-access variables of CallDataManager,
// the key and message variables, and the WorkArray. Every program keeps one
// Frame inside its own state struct and passes it on explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "frame/colour_pair.h"
#include "frame/frame_constants.h"
#include "platform/console/console.h"
#include "platform/datamanager/data_manager.h"
#include "platform/runtime/file_numbers.h"
#include "platform/locks/lock_service.h"

namespace frame {

// The data-access variables of CallDataManager (one set per program).
struct DataAccess {
  std::string file_name;
  int op = 0;
  int control1 = 0, control2 = 0;
  int key_number = 0;
  int status = 0;
  int status2 = 0;
  int lock_word = 0;
  int error_number = 0;
  int file_number = 0;
  int record_length = 0;
  std::int32_t record_position = 0;
  std::string search_key;
  std::string key_buffer;
  std::string returned_key;
  std::string lock_name;
  std::string LockList;
  int lock_flag = FALSE;
  // The whole-record text: the full record buffer of the file used last.
  std::string* whole_record = nullptr;
};

struct Frame {
  ChainArea chain;

  // From SuiteConfig at start-up.
  int NetworkFlag = 0;
  std::string CompanyCode;
  ColourPair frame_colour;
  int border_colour = 0;
  ColourPair prompt_colour;
  ColourPair message_colour;
  int date_order = 0;  // 0 = day field first

  // Today, from the system date: two digits each.
  std::string today_month, today_day, today_year;

  std::string blank_line = std::string(79, ' ');
  int line_editor_flag = FALSE;
  std::array<std::string, 10> function_keys;  // F1..F10 key texts
  std::string field_status_line;

  std::vector<std::uint16_t> WorkArray;

  std::string key;      // the last key read
  std::string message;  // the text of the message routines
  ColourPair current_colour;

  DataAccess data;

  platform::Console* console = nullptr;
  platform::DataManager* dm = nullptr;

  // The file locks this run holds (LockFile / UnlockFile).
  platform::HeldLocks held_locks;

  // What the run owns; console and dm point into these when the program
  // was started by RunProgram (tests may set the pointers to objects of
  // their own instead).
  std::unique_ptr<platform::Console> owned_console;
  std::unique_ptr<platform::DataManager> owned_dm;

  // File numbers of the files this program opens directly.
  platform::FileNumberRegistry file_numbers;

  // Error-trap state.
  int error_number = 0;      // the number of the error being handled
  bool second_trap = false;  // SecondErrorTrap in force: the program is ending
  bool started = false;      // start-up completed (SuiteConfig read)

  // The open-file limit as found, kept by the first SetHandleTable enlargement.
  bool handle_limit_saved = false;
  unsigned long long saved_handle_limit = 0;
};

}  // namespace frame
