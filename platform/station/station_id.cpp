/*
 * Settles the name that keeps this terminal's files apart. A non-empty environment setting is used
 * as it stands or refused with an exception; without one, host and terminal are joined and then
 * sanitized. Both paths share one byte test and one length limit, so a derived id also passes the
 * validator. Nothing is cached: each call reads its sources again.
 */
#include "platform/station/station_id.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/program_error.h"
#include "platform/text/text.h"

namespace platform {

namespace {

bool IsIdByte(unsigned char c) {
  return text::IsAsciiLetterOrDigit(static_cast<char>(c)) || c == '-' || c == '_';
}

std::string HostName() {
  // gethostname may leave a cut name without its ending zero; the zeroed buffer, one byte longer
  // than the size passed, still ends it.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "host";
  std::string name(buf);
  // The short name: a domain adds length, not uniqueness, on one network.
  if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string TerminalPart() {
  for (int fd : {0, 1, 2}) {
    if (const char* tty = ttyname(fd)) {
      std::string t(tty);
      // "/dev/pts/3" becomes "pts/3" here; the slash that is left turns into "-" in
      // SanitizedStationId.
      if (t.rfind("/dev/", 0) == 0) t.erase(0, 5);
      return t;
    }
  }
  return "s" + std::to_string(static_cast<long>(getsid(0)));
}

}  // namespace

bool IsValidStationId(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(kMaxStationIdLength)) return false;
  for (unsigned char c : text) {
    if (!IsIdByte(c)) return false;
  }
  return true;
}

std::string SanitizedStationId(std::string_view text) {
  std::string id;
  for (unsigned char c : text) id += IsIdByte(c) ? static_cast<char>(c) : '-';
  if (id.size() > static_cast<std::size_t>(kMaxStationIdLength)) id.resize(kMaxStationIdLength);
  return id.empty() ? std::string("station") : id;
}

std::string StationSettingProblem() {
  const char* set = std::getenv(kStationEnv);
  if (!set || !*set || IsValidStationId(set)) return std::string();
  return std::string(kStationEnv) + ": \"" + set + "\" is not a station id (" + kStationIdRule + ")";
}

std::string StationId() {
  const char* set = std::getenv(kStationEnv);
  if (!set || !*set) return SanitizedStationId(HostName() + "-" + TerminalPart());
  if (!IsValidStationId(set)) throw ProgramError(kErrorInternal, StationSettingProblem());
  return set;
}

}  // namespace platform
