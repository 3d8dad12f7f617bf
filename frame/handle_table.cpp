#include "frame/handle_table.h"

#include <sys/resource.h>

#include "frame/frame.h"

namespace frame {

// The process's open-file limit stands in for the handle table. An
// enlargement never lowers the limit (a modern default is far above the 20
// handles the request was made against) and stops at the hard limit; a
// restore puts back the limit as it was before the first enlargement.
int SetHandleTable(Frame& f, int requested) {
  if (requested != 0 && (requested < 20 || requested > 255)) return kHandleTableBadCount;
  // There is no older operating system to refuse: status 1 does not occur.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kHandleTableDone;
  if (requested == 0) {
    if (!f.handle_limit_saved) return kHandleTableNothingSaved;
    limit.rlim_cur = static_cast<rlim_t>(f.saved_handle_limit);
    setrlimit(RLIMIT_NOFILE, &limit);
    return kHandleTableDone;
  }
  if (!f.handle_limit_saved) {
    f.saved_handle_limit = static_cast<unsigned long long>(limit.rlim_cur);
    f.handle_limit_saved = true;
  }
  rlim_t wanted = static_cast<rlim_t>(requested);
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  return kHandleTableDone;
}

}  // namespace frame
