// The keys of the suite's data files.
//
// Where the programs give a file's key, the entry holds it. Where they give
// none, or only its beginning, the entry holds the least its callers need,
// made unique where key 0 must be (key 0 never repeats):
//   JOB       key 1: account executive, then client code + job number, so
//             that the jobs of one executive come in job order.
//   PBMASTER  key 0: client code + job number + the head through 17 (the
//             owning module's sequence, record type and reference) -- the
//             callers need only that it begins with client + job.
//   PBCONTRL  key 0: position 1 (a file of one control record).
//   JTCTL     key 0: positions 1-3 (a file of one control record).
//   JEMASTER  key 0: client code + job number + the estimate's own number
//             (9-12); key 1: client code + job number, as the callers read it.
//   PBTAX     key 0: the tax code letter, so file order is code order.
//   PBOKJOBS  key 0: client code + job number.
//   PBRATES   key 0: rate type, client, job (as given), then the employee
//             and the billing category, which make a rate unique.
//   THMASTER  key 0: client code + job number, then the fields of 3, 3, 1
//             and 8 characters (positions 9-23).
//   PRMAST    key 0: client code + job number, then the fields of 2, 2 and
//             3 characters (positions 9-15).
//   BILLCAT   record length 136: the fixed part and its longest overlay.
// XQTRANS.DAT (the station registry) is a plain random-access file, not a
// DataManager file, and has no entry.
#include "suite/default_dictionary.h"

#include <algorithm>

namespace suite {
namespace {

using platform::index::KeySegment;
using platform::index::SegmentList;
using platform::index::XqidxDescription;

XqidxDescription Entry(const char* name, int length, const char* description,
                       std::vector<SegmentList> keys, bool upper_case = false) {
  XqidxDescription d;
  d.name = name;
  d.record_length = length;
  d.flag = 'N';
  d.description = description;
  d.upper_case = upper_case;
  d.keys = std::move(keys);
  return d;
}

std::vector<XqidxDescription> BuildDictionary() {
  std::vector<XqidxDescription> v = {
      Entry("ARCLFIN", 25, "Client finance terms", {{{1, 4}}}),
      Entry("BILLCAT", 136, "Billing categories", {{{1, 3}}}),
      Entry("CLIENT", 302, "Client master", {{{1, 4}}}),
      Entry("EMPLOYEE", 88, "Employee master", {{{1, 3}}}),
      Entry("JEMASTER", 858, "Job estimates", {{{1, 12}}, {{1, 8}}}),
      Entry("JOB", 292, "Job master", {{{1, 8}}, {{9, 3}, {1, 8}}}),
      Entry("JOBTEXT", 1133, "Job invoice text", {{{1, 8}}}),
      Entry("JTCTL", 56, "Job ticket control", {{{1, 3}}}),
      Entry("JTICK", 8, "Job ticket index", {{{1, 8}}}),
      Entry("JTMASTER", 64, "Job tickets", {{{1, 11}}}),
      Entry("PBCONTRL", 496, "Prod. billing control", {{{1, 1}}}),
      Entry("PBMASTER", 185, "Production billing", {{{1, 17}}}),
      Entry("PBOKJOBS", 21, "Jobs approved for billing", {{{1, 8}}}),
      Entry("PBRATES", 50, "Client billing rates", {{{1, 1}, {2, 4}, {6, 4}, {10, 3}, {13, 3}}}),
      Entry("PBTAX", 57, "Tax table", {{{1, 1}}}),
      Entry("PRMAST", 45, "Profit reporting", {{{1, 15}}}),
      Entry("THMASTER", 64, "Time history", {{{1, 23}}}),
      Entry("XQDEPT", 31, "Departments", {{{1, 3}}}),
      Entry("XQIDX", 379, "Index dictionary", {{{1, 8}}}),
      Entry("XQJOB", 64, "Shared job file", {{{1, 8}}}),
      Entry("XQOFFICE", 34, "Offices", {{{1, 4}}}),
      Entry("XQPRNTRS", 675, "Printer definitions", {{{1, 15}}}, /*upper_case=*/true),
  };
  for (auto& d : v) {
    if (d.description.size() > 25) d.description.resize(25);
  }
  return v;
}

}  // namespace

const std::vector<XqidxDescription>& DefaultDictionary() {
  static const std::vector<XqidxDescription> dictionary = BuildDictionary();
  return dictionary;
}

std::vector<platform::index::XqidxRecord> DefaultDictionaryRecords() {
  std::vector<platform::index::XqidxRecord> out;
  for (const auto& d : DefaultDictionary()) out.push_back(platform::index::MakeXqidxRecord(d));
  return out;
}

const XqidxDescription* FindDictionaryEntry(const std::string& name) {
  for (const auto& d : DefaultDictionary()) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

}  // namespace suite
