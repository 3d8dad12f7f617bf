// OFCEDIT, the office program: the RecordEditor over the XQOFFICE file. The
// offices have no rules beyond the field checks.
#pragma once

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "frame/data_access.h"

namespace maintenance::ofcedit {

inline constexpr int kOfficeFieldCount = 2;

class OfficeProgram : public forms::ProgramRoutines {
 public:
  void OnInit(forms::EditorContext& ctx) override;
  void OnOpenFiles(forms::EditorContext& ctx) override;
  void OnFileOperation(forms::EditorContext& ctx) override;
  void OnCloseFiles(forms::EditorContext& ctx) override;

  frame::DataFile office;  // the main file
};

}  // namespace maintenance::ofcedit
