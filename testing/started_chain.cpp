/*
 * Makes the ChainArea a program expects at its start and carries it to and from a file in its
 * serialized form.
 */
#include "testing/started_chain.h"

#include "frame/suite_config.h"
#include "testing/base/files.h"

namespace suite_testing {

namespace {

constexpr int kKeyF2 = 60, kKeyF3 = 61;  // the keys' scan codes

}  // namespace

frame::ChainArea StartedChain(const std::string& data_path) {
  namespace sc = frame::suite_config;
  frame::ChainArea c;
  c.StartMode = "1";
  // Filled to full length first, so the settings below overwrite existing positions and the rest
  // stay blank.
  c.SuiteConfig = std::string(sc::kLastPosition, ' ');
  sc::SetByteAt(c.SuiteConfig, sc::kNetworkFlag, 0);
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyCode, "DEM");
  sc::SetByteAt(c.SuiteConfig, sc::kDateOrder, 1);
  // Set as the character "0", whereas the network flag above is set as the byte value 0.
  sc::SetCharsAt(c.SuiteConfig, sc::kJobTicketModule, "0");
  sc::SetByteAt(c.SuiteConfig, sc::kLookupKey1, kKeyF3);
  sc::SetByteAt(c.SuiteConfig, sc::kPopUpKey1, kKeyF2);
  sc::SetByteAt(c.SuiteConfig, sc::kPopUpKey2, 0);
  sc::SetByteAt(c.SuiteConfig, sc::kLookupKey2, 0);
  sc::SetCharsAt(c.SuiteConfig, sc::kHintBlink, "X");
  c.DataPath = data_path;
  c.HomeProgram = "";
  return c;
}

void WriteChain(const std::string& path, const frame::ChainArea& chain) { WriteFile(path, chain.Serialize()); }

frame::ChainArea ReadChain(const std::string& path) { return frame::ChainArea::Parse(ReadFile(path)); }

}  // namespace suite_testing
