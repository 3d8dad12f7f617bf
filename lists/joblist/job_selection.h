// Which jobs JOBLIST prints, and where its reading stops.
#pragma once

#include "frame/records/job_record.h"
#include "lists/joblist/job_list_options.h"

namespace lists::joblist {

enum class Verdict { kAccept, kReject, kStop };

// SelectJobRecord's tests in their order; the first that decides ends it:
// the approved list takes status "B" and "F" and nothing else decides; the
// open list takes "B", "H", "I", "F" and "S", the closed list "C"; the date
// opened must lie within the dates (compared as dates, see DateKey); with
// every range blank the job is taken; otherwise a key below the range's
// start is passed over and one above its end stops the reading (client and
// job in client-job order, the account executive in executive order).
Verdict SelectJob(const JobListOptions& options, const frame::records::JobRecord& job);

}  // namespace lists::joblist
