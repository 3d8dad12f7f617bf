// The job program's data files: one access routine per file, each on the
// shared template (frame::AccessFile with the file's shared rule), and the
// set of files the program holds, with their bound record views.
//
//   JobFiles files;                          // in the program's state
//   f.data.op = platform::kOpOpen;
//   OpenEmployeeFile(f, files.employee);     // binds the layout
//   files.employee_record().set_employee_code("007");
//   f.data.op = platform::kOpGetEqual;
//   f.data.key_number = 0;
//   if (OpenEmployeeFile(f, files.employee) == 0) ... employee_name() ...
#pragma once

#include "frame/data_access.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_control_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/pb_master_record.h"
#include "frame/records/shared_job_record.h"
#include "frame/records/tax_record.h"

namespace maintenance::jobedit {

int OpenJobFile(frame::Frame& f, frame::DataFile& file);
int OpenClientFile(frame::Frame& f, frame::DataFile& file);
int OpenEmployeeFile(frame::Frame& f, frame::DataFile& file);
int OpenPbMasterFile(frame::Frame& f, frame::DataFile& file);
int OpenPbControlFile(frame::Frame& f, frame::DataFile& file);
int OpenJtControlFile(frame::Frame& f, frame::DataFile& file);
int OpenJtMasterFile(frame::Frame& f, frame::DataFile& file);
int OpenJtTicketFile(frame::Frame& f, frame::DataFile& file);
int OpenEstimateFile(frame::Frame& f, frame::DataFile& file);
int OpenJobTextFile(frame::Frame& f, frame::DataFile& file);
int OpenTaxFile(frame::Frame& f, frame::DataFile& file);
int OpenSharedJobFile(frame::Frame& f, frame::DataFile& file);

// The files of the job program, with their bound record views.
struct JobFiles {
  frame::DataFile job, client, employee, pb_master, pb_control, jt_control, jt_master, jt_ticket,
      estimate, job_text, tax, shared_job;

  frame::records::JobRecord job_record() { return frame::records::JobRecord(job.bound_record()); }
  frame::records::ClientRecord client_record() {
    return frame::records::ClientRecord(client.bound_record());
  }
  frame::records::EmployeeRecord employee_record() {
    return frame::records::EmployeeRecord(employee.bound_record());
  }
  frame::records::PbMasterRecord pb_master_record() {
    return frame::records::PbMasterRecord(pb_master.bound_record());
  }
  frame::records::PbControlRecord pb_control_record() {
    return frame::records::PbControlRecord(pb_control.bound_record());
  }
  frame::records::JtControlRecord jt_control_record() {
    return frame::records::JtControlRecord(jt_control.bound_record());
  }
  frame::records::JtMasterRecord jt_master_record() {
    return frame::records::JtMasterRecord(jt_master.bound_record());
  }
  frame::records::JtTicketRecord jt_ticket_record() {
    return frame::records::JtTicketRecord(jt_ticket.bound_record());
  }
  frame::records::EstimateRecord estimate_record() {
    return frame::records::EstimateRecord(estimate.bound_record());
  }
  frame::records::JobTextRecord job_text_record() {
    return frame::records::JobTextRecord(job_text.bound_record());
  }
  frame::records::TaxRecord tax_record() { return frame::records::TaxRecord(tax.bound_record()); }
  frame::records::SharedJobRecord shared_job_record() {
    return frame::records::SharedJobRecord(shared_job.bound_record());
  }
};

}  // namespace maintenance::jobedit
