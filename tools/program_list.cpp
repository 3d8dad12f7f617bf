/*
 * Holds the menu's table of programs and turns a chosen row into a start. StartRefusal says
 * whether a start makes sense right now, PlanStart combines the row with the settings into the
 * values handed over, and NextWithLetter moves a selection through the table. The table is built
 * on first use and stays constant, so references and indexes into it remain good.
 */
#include "tools/program_list.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "frame/suite_config.h"
#include "platform/text/text.h"

namespace tools {

const std::vector<SuiteProgram>& SuitePrograms() {
  static const std::vector<SuiteProgram> programs = {
      {"JOBEDIT", "Job maintenance", false},
      {"EMPEDIT", "Employee maintenance", false},
      {"DEPEDIT", "Department maintenance", false},
      {"OFCEDIT", "Office maintenance", false},
      {"CLILIST", "Client list", true},
      {"CLILABEL", "Client mailing labels", true},
      {"JOBLIST", "Job list", true},
      {"CATLIST", "Billing category list", true},
      {"EMPLIST", "Employee list", true},
      {"DEPLIST", "Department list", true},
      {"RPTOPTS", "Report options", false},
      {"RPTVIEW", "Display lists and reports", false},
      {"RPTPRINT", "Print a report file", false},
      {"IDXBUILD", "Recreate file indexes", false},
      {"IDXBUILD", "Recreate every index (AUTO)", false, "AUTO"},
      {"RECSORT", "Sort records for a report", false},
      {"JOBPURGE", "Purge the secondary job file", false},
      {"FILECOPY", "Copy files", false},
      {"FATALERR", "Fatal exit", false},
  };
  return programs;
}

StartPlan PlanStart(const SuiteProgram& program, const SuiteSettings& settings) {
  // The list program itself travels as the next program: CLILIST gives RPTOPTS, "1", CLILIST. The
  // row's own start_mode is not consulted on this path.
  if (program.list_program) return StartPlan{"RPTOPTS", "1", program.name};
  StartPlan plan{program.name, program.start_mode.empty() ? settings.start_mode : program.start_mode,
                 settings.home_program};
  if (program.name == "IDXBUILD") plan.sort_data_file = "XQREIDX.CTL";
  return plan;
}

std::string StartRefusal(const SuiteProgram& program, const SuiteSettings& settings) {
  if (program.name != "FILECOPY") return "";
  const std::string list = "QRXCOPY." + frame::suite_config::CompanyCode(settings.suite_config);
  std::error_code ec;
  const std::filesystem::path dir = settings.data_directory.empty() ? "." : settings.data_directory;
  // With the error_code overload a failed lookup counts as no list and leads to the refusal text
  // instead of an exception.
  if (std::filesystem::is_regular_file(dir / list, ec)) return "";
  return "FILECOPY needs its copy list " + list + " in the data directory; there is none.";
}

int NextWithLetter(int from, char letter) {
  const auto& programs = SuitePrograms();
  const int n = static_cast<int>(programs.size());
  const char wanted = platform::text::UpperAscii(letter);
  for (int step = 1; step <= n; ++step) {
    // The second modulo keeps the index in range for a negative `from`, such as -1 for no
    // selection. Step n comes back to `from`, so a lone match finds itself.
    const int i = ((from + step) % n + n) % n;
    if (programs[i].name[0] == wanted) return i;
  }
  return -1;
}

}  // namespace tools
