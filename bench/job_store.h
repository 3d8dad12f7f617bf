// What every engine of the DataManager benchmark offers on the JOB records:
// reads by key 0, scans in key-0 order and the three writes, each write its
// own durable transaction.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The engines side by side, in the order of the table's columns.
enum class Engine { kDataManager = 0, kLmdb, kSqliteWal, kSqliteRollback };
inline constexpr int kEngineCount = 4;

inline const char* EngineName(Engine engine) {
  switch (engine) {
    case Engine::kDataManager: return "DataManager";
    case Engine::kLmdb: return "LMDB";
    case Engine::kSqliteWal: return "SQLite-WAL";
    case Engine::kSqliteRollback: return "SQLite-DEL";
  }
  return "?";
}

class JobStore {
 public:
  virtual ~JobStore() = default;
  virtual bool GetEqual(const std::string& key, std::string& record) = 0;
  // Every record in key-0 order, the engine's own way of walking it (one
  // cursor where it has one); returns the count and folds the records into
  // `digest` when given.
  virtual long Scan(std::uint64_t* digest = nullptr) = 0;
  // The same walk with each next its own operation, as a DataManager next is.
  virtual long ScanEachNextAlone() = 0;
  virtual bool Insert(const std::string& record) = 0;  // false: the key exists
  virtual bool Update(const std::string& record) = 0;  // the record with the same key 0
  virtual bool Delete(const std::string& key) = 0;
};

}  // namespace bench
