/*
 * Binds each data file to its shared rule: a routine passes the rule and the caller's DataFile to
 * AccessFile and returns the status. The operation, and the key number for keyed reads, are set in
 * the frame's data beforehand. One common signature lets JobFilesStore choose a routine through a
 * function pointer.
 */
#include "maintenance/jobedit/jobedit_files.h"

namespace maintenance::jobedit {

using frame::AccessFile;
using frame::DataFile;
using frame::Frame;

// Nothing in the types ties a DataFile to its routine, so the caller must pair them, as with
// files.job here.
int OpenJobFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kJobFileRule); }
int OpenClientFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kClientFileRule); }
int OpenEmployeeFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kEmployeeFileRule); }
int OpenPbMasterFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kPbMasterFileRule); }
int OpenPbControlFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kPbControlFileRule); }
int OpenJtControlFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kJtControlFileRule); }
int OpenJtMasterFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kJtMasterFileRule); }
int OpenJtTicketFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kJtTicketFileRule); }
int OpenEstimateFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kEstimateFileRule); }
int OpenJobTextFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kJobTextFileRule); }
int OpenTaxFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kTaxFileRule); }
int OpenSharedJobFile(Frame& f, DataFile& file) { return AccessFile(f, file, frame::kSharedJobFileRule); }

}  // namespace maintenance::jobedit
