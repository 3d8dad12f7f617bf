// The station registry as JOBPURGE uses it: a slot claimed for the run, the
// hold on XQJOB registered in it, and both released at the end.
#include <cstdint>

#include "frame/locks.h"
#include "frame/number_text.h"
#include "frame/suite_config.h"
#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"
#include "platform/station/station_id.h"
#include "utilities/jobpurge/jobpurge.h"

namespace utilities::jobpurge {
namespace {

constexpr const char* kStationIdWithoutNetwork = "100";
constexpr int kStationNumbers = 1000;  // the StationId has three digits

bool Networked(const frame::Frame& f) { return frame::suite_config::NetworkedExactly(f.chain.SuiteConfig); }

// FNV-1a: a small, stable spread of the station id over the numbers.
std::uint32_t Fnv1a(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// A slot this station may take: a free one, or one of its own id that no
// running station holds. A slot of its own id whose LockList is still filled
// but which nobody holds is what a run that was killed left: it is taken
// again, so that the registry does not grow with every such run.
bool SlotCanBeTaken(PurgeState& s) {
  StationRegistry& r = s.registry;
  const bool candidate = IsEmptyRecord(r.record()) || r.slot().station_id() == s.station_id;
  return candidate && !r.OwnedElsewhere(r.current_record());
}

void WriteSlot(PurgeState& s, int op, const char* what) {
  if (s.registry.Op(s.frame, op) != 0)
    throw platform::ProgramError(kErrorSlotNotWritten, std::string("station slot not written (") + what + ")");
}

}  // namespace

std::string StationIdFor(const frame::Frame& f) {
  if (!Networked(f)) return kStationIdWithoutNetwork;
  const std::uint32_t number = Fnv1a(platform::StationId()) % kStationNumbers;
  const std::string text = "00" + frame::NumberText(number);
  return text.substr(text.size() - 3);
}

void ClaimStationSlot(PurgeState& s) {
  frame::Frame& f = s.frame;
  StationRegistry& r = s.registry;
  r.Op(f, platform::kOpOpen);
  s.station_id = StationIdFor(f);
  r.set_current_record(0);
  int status = 0;
  for (;;) {
    status = r.Op(f, platform::kOpNext);
    if (status != 0) {
      r.record().assign(kRegistryRecordLength, '\0');
      break;
    }
    if (SlotCanBeTaken(s)) break;
  }
  r.record().assign(kRegistryRecordLength, ' ');
  r.slot().set_company_code(f.CompanyCode);
  r.slot().set_station_id(s.station_id);
  WriteSlot(s, status == 0 ? platform::kOpUpdate : platform::kOpInsert, "claim");
}

void LockAndRegister(PurgeState& s) {
  frame::Frame& f = s.frame;
  f.data.LockList.clear();
  f.data.op = platform::kOpLockName;
  if (const int status = OpenSharedJobFile(f, s.files.shared_job); status != 0)
    throw platform::ProgramError(frame::kErrorLockFailed, "hold on XQJOB not granted (status " +
                                                              std::to_string(status) + ")");
  s.held.shared_job_held = true;
  s.hold_started = std::chrono::steady_clock::now();
  if (Networked(f)) {
    if (frame::NetLockRecordSet(f) != 0)
      throw platform::ProgramError(frame::kErrorLockFailed, "lock of the logged record set");
    s.held.record_set_locked = true;
  }
  s.registry.slot().set_lock_list(f.data.LockList);
  WriteSlot(s, platform::kOpUpdate, "register");
  s.held.slot_registered = true;
  if (!Networked(f)) s.registry.DiskReset();
  f.data.lock_word = 1;
}

void UnlockAndUnregister(PurgeState& s) {
  frame::Frame& f = s.frame;
  f.data.lock_word = 0;
  s.registry.slot().set_lock_list("");
  WriteSlot(s, platform::kOpUpdate, "unregister");
  s.held.slot_registered = false;
  if (!Networked(f)) s.registry.DiskReset();
  f.data.lock_word = 1;
  f.data.op = platform::kOpUnlockName;
  OpenSharedJobFile(f, s.files.shared_job);
  s.held.shared_job_held = false;
  if (s.held.record_set_locked) frame::NetReleaseRecordSet(f);
  s.held.record_set_locked = false;
  f.data.LockList.clear();
  f.data.lock_word = 0;
}

}  // namespace utilities::jobpurge
