// The DataManager: opens the file pairs, takes the locks of each operation,
// reads through the key tree and makes every write one journalled
// transaction over the data file and its index. This file keeps the class,
// the naming of a call's file and the dispatch of every operation; the
// operations live in open_file.cpp, read_ops.cpp, write_ops.cpp,
// name_hold.cpp, with operation_lock.cpp and records_and_keys.cpp beneath.
#include "platform/datamanager/data_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/datamanager/data_manager_impl.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"
#include "platform/text/text.h"

namespace platform {

using namespace datamanager;

namespace {

bool IsNameChar(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::strchr("$#&@!%_-~^", c) != nullptr && c != '\0';
}

}  // namespace

namespace datamanager {

std::optional<std::string> LogicalName(std::string_view raw) {
  if (!raw.empty() && static_cast<unsigned char>(raw[0]) < 32) {
    const std::size_t length = static_cast<unsigned char>(raw[0]);
    raw = raw.substr(1, std::min(length, raw.size() - 1));
  }
  // NULs pad a name as blanks do (and are no name character).
  std::string padded(raw);
  std::replace(padded.begin(), padded.end(), '\0', ' ');
  std::string name = text::UpperAscii(text::Trim(padded));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0) name.resize(name.size() - 4);
  if (name.empty() || name.size() > 8) return std::nullopt;
  for (char c : name) {
    if (!IsNameChar(c)) return std::nullopt;
  }
  return name;
}

}  // namespace datamanager

std::string DataManager::Impl::PathOf(const std::string& name, const char* extension) const {
  std::string dir = options.data_dir.empty() ? "." : options.data_dir;
  if (dir.back() != '/') dir += '/';
  return dir + name + extension;
}

OpenFile* DataManager::Impl::Find(const DataManagerCall& call, const std::optional<std::string>& name) {
  if (call.control2 > 0) {
    auto it = files.find(call.control2);
    if (it != files.end() && (!name || it->second->name == *name)) return it->second.get();
  }
  if (!name) return nullptr;
  for (auto& [number, f] : files) {
    if (f->name == *name) return f.get();
  }
  return nullptr;
}

// The open file of an operation: the one the control word names when the
// call names it as it was opened (the usual case, without reading the name
// again), else by its name.
OpenFile* DataManager::Impl::FindOpen(const DataManagerCall& call) {
  if (call.control2 > 0) {
    auto it = files.find(call.control2);
    if (it != files.end() && it->second->name == call.file_name) return it->second.get();
  }
  return Find(call, LogicalName(call.file_name));
}

void DataManager::Impl::Dispatch(DataManagerCall& call) {
  switch (call.op) {
    case kOpReset:
      Reset();
      return;
    case kOpOpen:
      Open(call);
      return;
    case kOpCreate:
      Create(call);
      return;
    case kOpClose:
      Close(call);
      return;
    case kOpLockName:
      Hold(call);
      return;
    case kOpUnlockName:
      Unhold(call);
      return;
    case kOpApplyPreFile:
      return;  // pre-files carry nothing this engine needs
    case kOpInsert:
    case kOpUpdate:
    case kOpDelete:
    case kOpGetEqual:
    case kOpNext:
    case kOpPrevious:
    case kOpGetGreaterOrEqual:
    case kOpFirst:
    case kOpLast:
    case kOpGetPosition:
    case kOpGetByPosition:
    case kOpPositionBySearchKey:
    case kOpReturnKey:
      break;
    default:
      call.status = kStatusNotOffered;
      return;
  }
  OpenFile* f = FindOpen(call);
  if (f == nullptr) {
    call.status = kStatusNotOpen;
    return;
  }
  DispatchOnFile(*f, call);
}

// The operations on an open file.
void DataManager::Impl::DispatchOnFile(OpenFile& f, DataManagerCall& call) {
  switch (call.op) {
    case kOpInsert:
      Insert(f, call);
      break;
    case kOpUpdate:
      Update(f, call);
      break;
    case kOpDelete:
      Delete(f, call);
      break;
    case kOpGetPosition:
      GetPosition(f, call);
      break;
    case kOpGetByPosition:
      GetByPosition(f, call);
      break;
    case kOpPositionBySearchKey:
      PositionBySearchKey(f, call);
      break;
    case kOpReturnKey:
      ReturnKey(f, call);
      break;
    default:
      Read(f, call);
      break;
  }
}

DataManager::DataManager(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (impl_->options.boot.size() == impl_->boot_id.size())
    std::copy(impl_->options.boot.begin(), impl_->options.boot.end(), impl_->boot_id.begin());
}

DataManager::~DataManager() {
  // Holds end with the DataManager; their flags are cleared on the way.
  Quietly([&] { impl_->Reset(); });
}

void DataManager::Call(DataManagerCall& call) {
  call.status = kStatusOk;
  call.status2 = 0;
  call.error_number = 0;
  call.lock_word = 0;
  try {
    impl_->Dispatch(call);
  } catch (const ProgramError& e) {
    call.error_number = e.number();
    call.status = e.number();
    call.status2 = call.op;
  } catch (const std::bad_alloc&) {
    call.error_number = kErrorDataManagerIo;
    call.status = kErrorDataManagerIo;
    call.status2 = call.op;
  } catch (const std::exception&) {
    call.error_number = kErrorInternal;
    call.status = kErrorInternal;
    call.status2 = call.op;
  }
}

std::string& DataManager::RecordBuffer(int file_number) {
  auto it = impl_->files.find(file_number);
  if (it != impl_->files.end()) return it->second->buffer;
  return impl_->spare_buffers[file_number];
}

bool DataManager::IsOpen(int file_number) const { return impl_->files.count(file_number) != 0; }

}  // namespace platform
