/*
 * Decides for one job at a time whether the list takes it, passes over it or ends the reading.
 * Status and date tests come before the range test, so a job past the range that they refuse
 * yields kReject and the reading goes on.
 */
#include "lists/joblist/job_selection.h"

#include <string_view>

namespace lists::joblist {
namespace {

bool OneOf(std::string_view status, std::string_view letters) {
  return status.size() == 1 && letters.find(status[0]) != std::string_view::npos;
}

// Both ends are included. kStop is right only if jobs arrive in ascending order of this key, since
// later ones go unread.
Verdict InRange(std::string_view key, std::string_view from, std::string_view thru) {
  if (key < from) return Verdict::kReject;
  if (key > thru) return Verdict::kStop;
  return Verdict::kAccept;
}

}  // namespace

Verdict SelectJob(const JobListOptions& o, const frame::records::JobRecord& job) {
  using frame::records::JobRecord;
  const std::string_view status = job.view(JobRecord::job_status_field);
  if (o.kind == ListKind::kApproved) return OneOf(status, "BF") ? Verdict::kAccept : Verdict::kReject;
  if (o.kind == ListKind::kOpen && !OneOf(status, "BHIFS")) return Verdict::kReject;
  if (o.kind == ListKind::kClosed && !OneOf(status, "C")) return Verdict::kReject;

  DateKeyBytes key;
  DateKey(job.view(JobRecord::opened_month_field), job.view(JobRecord::opened_day_field),
          job.view(JobRecord::opened_year_field), key);
  const std::string_view opened(key.data(), key.size());
  // An undated job's key starts with blanks, so a from date refuses it and a thru date alone does
  // not.
  if (!o.date_from_key.empty() && opened < o.date_from_key) return Verdict::kReject;
  if (!o.date_thru_key.empty() && opened > o.date_thru_key) return Verdict::kReject;

  if (o.all_ranges) return Verdict::kAccept;
  if (o.client_job_order) return InRange(job.view(JobRecord::key_field), o.client_job_from, o.client_job_thru);
  return InRange(job.view(JobRecord::account_executive_field), o.executive_from, o.executive_thru);
}

}  // namespace lists::joblist
