/*
 * Tests the program switch by really performing it. Every fixture test runs its body in a forked
 * child through InChild, because the body changes the environment, may exec and may end by a
 * signal; the parent then judges the exit status and the files left in a temporary directory.
 * Small shell scripts play the suite's programs and record how they were started. The name rules
 * need no process of their own and are checked directly.
 */
#include "platform/program_switch.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

// A program directory with small scripts the switch can exec into; each
// writes its argument count and its chain file beside itself.
class ProgramSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "bin");
    // "$#" leaves out the script's own name, so a start with argv[0] alone records 0. cat copies
    // the chain file byte for byte, NULs included.
    for (const char* name : {"fatalerr", "suitemenu", "jobedit"}) {
      WriteScript(name, std::string("#!/bin/sh\n"
                                    "echo \"") + name + " $#\" > \"" + (dir_ / "ran").string() + "\"\n"
                                    "echo \"$SUITE_CHAIN\" > \"" + (dir_ / "chain_path").string() + "\"\n"
                                    "cat \"$SUITE_CHAIN\" > \"" + (dir_ / "chain_copy").string() + "\"\n");
    }
    // Written without the chmod that WriteScript does, so it exists but may not be executed.
    suite_testing::WriteFile(bin() + "/noexec", "#!/bin/sh\n");
    // A directory normally has execute permission, so only the regular-file check can turn this
    // one down.
    std::filesystem::create_directories(dir_ / "bin" / "adir");
  }

  void WriteScript(const std::string& name, const std::string& text) {
    const std::string path = bin() + "/" + name;
    suite_testing::WriteFile(path, text);
    ::chmod(path.c_str(), 0755);
  }
  std::string bin() const { return (dir_ / "bin").string(); }
  std::string Read(const char* name) const { return suite_testing::ReadFile((dir_ / name).string()); }

  // Runs body in a forked child with SUITE_PROGRAMS set to the scripts;
  // the child's exit status (or 200 + signal). The child ends in 20 s at
  // the latest, so a test never hangs.
  int InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(20);
      ::setenv(kProgramsEnv, bin().c_str(), 1);
      // No exception may leave the child, or it would unwind into the test runner's copy there. A
      // ProgramError ends it with the error's number, so tests can compare the status with the
      // error constants; other exceptions give 99.
      try {
        body();
      } catch (const ProgramError& e) {
        ::_exit(e.number());
      } catch (...) {
        ::_exit(99);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // For example, an end by SIGTERM (15) gives 215, apart from the small numbers the bodies use.
    // After a successful exec this is the script's status, as the pid stays the same.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
  }

  suite_testing::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  const std::filesystem::path dir_ = temp_.path();
};

TEST(ProgramNames, Validity) {
  // The cases sit on both sides of the limit: eight letters pass, nine fail. The name with a NUL
  // inside needs its length of 3 given, or the literal would end at "A".
  struct Case {
    std::string_view name;
    bool valid;
  } const cases[] = {
      {"JOBEDIT", true}, {"A", true},           {"ABCDEFGH", true}, {"rptopts", true}, {"IDX2", true},
      {"", false},       {"ABCDEFGHI", false},  {"JOB EDIT", false}, {"../sh", false}, {"/bin/sh", false},
      {"A.B", false},    {"A;B", false},        {"$HOME", false},   {"A\\B", false},
      {std::string_view("A\0B", 3), false},     {"\xC7", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidProgramName(c.name), c.valid) << testing::PrintToString(std::string(c.name));
  }
}

TEST(ProgramNames, FileNames) {
  EXPECT_EQ(ProgramFileName("JOBEDIT"), "jobedit");
  EXPECT_EQ(ProgramFileName("RptOpts"), "rptopts");
  for (const char* menu : {"PBMMENU", "MBMMENU", "ARMMENU", "XQMMENU", "xqmmenu"}) {
    EXPECT_EQ(ProgramFileName(menu), "suitemenu") << menu;
  }
  // The whole name is compared, so a menu name with one more character is an ordinary program.
  EXPECT_EQ(ProgramFileName("XQMMENU2"), "xqmmenu2");
  EXPECT_EQ(ProgramFileName("../x"), std::nullopt);
  EXPECT_EQ(ProgramFileName(""), std::nullopt);
}

TEST_F(ProgramSwitchTest, LooksOnlyInTheProgramDirectory) {
  // Assertions failing in the child would not be counted in the parent, so each check has its own
  // exit number, which the parent then reports.
  const int status = InChild([&] {
    if (FindProgram("JOBEDIT") != bin() + "/jobedit") ::_exit(1);
    if (FindProgram("jobedit") != bin() + "/jobedit") ::_exit(2);
    if (FindProgram("PBMMENU") != bin() + "/suitemenu") ::_exit(3);
    if (FindProgram("NOEXEC")) ::_exit(4);   // not executable
    if (FindProgram("ADIR")) ::_exit(5);     // a directory
    if (FindProgram("SH")) ::_exit(6);       // on PATH, but not a program of the suite
    if (FindProgram("MISSING")) ::_exit(7);
    if (ProgramDirectory() != bin()) ::_exit(8);
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ProgramSwitchTest, ProgramDirectoryDefaultsToTheExecutablesDirectory) {
  const int status = InChild([&] {
    ::unsetenv(kProgramsEnv);
    // The forked child still runs the test binary, so that binary's directory is the expected
    // answer.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    if (ProgramDirectory() != exe) ::_exit(1);
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ProgramSwitchTest, ExecsTheProgramWithTheChainBytes) {
  const std::string chain_path = (dir_ / "CHAIN").string();
  // The length is 1 + 4 + 1 + 1 + 4 = 11 and must be given because of the NUL. The literal is
  // split after \x01 because the A would otherwise be read as another hex digit.
  const std::string bytes("\x01" "AUTO\0\xFF" "tail", 11);
  const int status = InChild([&] {
    ::setenv(kChainEnv, chain_path.c_str(), 1);
    SwitchToProgram("FATALERR", bytes);
  });
  // SwitchToProgram does not return on success, so this 0 comes from the script.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("ran"), "fatalerr 0\n");  // no arguments
  EXPECT_EQ(Read("chain_path"), chain_path + "\n");
  EXPECT_EQ(Read("chain_copy"), bytes);
}

TEST_F(ProgramSwitchTest, MenuNamesStartTheMenuStandIn) {
  const int status = InChild([&] {
    ::setenv(kChainEnv, (dir_ / "CHAIN").c_str(), 1);
    SwitchToProgram("XQMMENU", "x");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("ran"), "suitemenu 0\n");
}

TEST_F(ProgramSwitchTest, MakesAPrivateChainFileWhenNoneIsNamed) {
  const int status = InChild([&] {
    ::unsetenv(kChainEnv);
    SwitchToProgram("JOBEDIT", "CHAINED");
  });
  EXPECT_EQ(status, 0);
  std::string path = Read("chain_path");
  ASSERT_FALSE(path.empty());
  // Drops the newline that echo added; the assertion above keeps this from running on an empty
  // string.
  path.pop_back();
  EXPECT_EQ(Read("chain_copy"), "CHAINED");
  // OwnChainFile was not called here, so the file outlives the program and the test has to remove
  // it itself.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::unlink(path.c_str());
}

TEST_F(ProgramSwitchTest, FailedSwitchesWriteNothing) {
  const std::string chain_path = (dir_ / "CHAIN").string();
  // "../bin/jobedit" would reach a real script if the name were used as a path, so its refusal
  // shows that the name check works.
  for (const char* name : {"", "TOOLONGNAME", "../bin/jobedit", "NOEXEC", "MISSING", "SH"}) {
    const int status = InChild([&] {
      ::setenv(kChainEnv, chain_path.c_str(), 1);
      SwitchToProgram(name, "x");
    });
    EXPECT_EQ(status, kErrorNoSuchProgram) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(chain_path));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
}

TEST_F(ProgramSwitchTest, ExecFailureIsASwitchError) {
  WriteScript("broken", "");  // executable, but no format the kernel starts
  ::chmod((bin() + "/broken").c_str(), 0755);
  // execv, unlike a shell, does not fall back to running such a file as a script, so the call
  // returns with an error.
  const int status = InChild([&] {
    ::setenv(kChainEnv, (dir_ / "CHAIN").c_str(), 1);
    SwitchToProgram("BROKEN", "x");
  });
  EXPECT_EQ(status, kErrorSwitchFailed);
}

TEST_F(ProgramSwitchTest, UnwritableChainFileIsASwitchError) {
  // The directory is missing, so the temporary file cannot be made, and the throw comes before the
  // exec.
  const int status = InChild([&] {
    ::setenv(kChainEnv, (dir_ / "NODIR" / "CHAIN").c_str(), 1);
    SwitchToProgram("JOBEDIT", "x");
  });
  EXPECT_EQ(status, kErrorSwitchFailed);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
}

TEST_F(ProgramSwitchTest, ChainFileOwnerRemovesItAndEndsAsTheChainEnded) {
  // The child of OwnChainFile is the chain; the process that called it
  // waits, removes the file and ends the same way.
  const std::string tmp = (dir_ / "tmp").string();
  struct Case {
    int signal;  // 0: the chain exits with status 7
    // SIGTERM and SIGKILL cover a signal the owner has a handler for and one that no process can
    // catch.
    int status;
  } const cases[] = {{0, 7}, {SIGTERM, 200 + SIGTERM}, {SIGKILL, 200 + SIGKILL}};
  for (const Case& c : cases) {
    // A fresh directory for each case, so a file left by one cannot be blamed on the next.
    std::filesystem::create_directory(tmp);
    const int status = InChild([&] {
      ::unsetenv(kChainEnv);
      ::setenv("TMPDIR", tmp.c_str(), 1);
      // Three processes take part: the test, this child as the owner, and the chain forked inside
      // OwnChainFile. A changed pid tells the chain from the owner.
      const pid_t owner = ::getpid();
      OwnChainFile();
      if (::getpid() == owner) ::_exit(1);  // returned in the owner
      const char* path = std::getenv(kChainEnv);
      if (!path || !std::filesystem::exists(path)) ::_exit(2);
      if (c.signal != 0) ::raise(c.signal);
      ::_exit(7);
    });
    // This is the owner's status, not the chain's; they match only if the owner repeated the
    // chain's end.
    EXPECT_EQ(status, c.status) << c.signal;
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << c.signal;
    std::filesystem::remove_all(tmp);
  }
}

TEST_F(ProgramSwitchTest, NamedChainFileIsNotOwned) {
  const std::string chain_path = (dir_ / "CHAIN").string();
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // fork.
  std::ofstream(chain_path) << "theirs";
  const int status = InChild([&] {
    ::setenv(kChainEnv, chain_path.c_str(), 1);
    // An unchanged pid afterwards means that no fork took place.
    const pid_t before = ::getpid();
    OwnChainFile();
    ::_exit(::getpid() == before ? 0 : 1);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read("CHAIN"), "theirs");
}

TEST_F(ProgramSwitchTest, ReadChainFile) {
  const std::string chain_path = (dir_ / "CHAIN").string();
  const int status = InChild([&] {
    ::unsetenv(kChainEnv);
    if (ReadChainFile()) ::_exit(1);
    ::setenv(kChainEnv, chain_path.c_str(), 1);
    if (ReadChainFile()) ::_exit(2);  // named but missing
    // A NUL and a high byte show that the chain is handled as bytes and not as a C string.
    WriteChainFile(std::string("\0\xFF", 2));
    if (ReadChainFile() != std::string("\0\xFF", 2)) ::_exit(3);
    WriteChainFile("second");  // replaces
    if (ReadChainFile() != "second") ::_exit(4);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace platform
