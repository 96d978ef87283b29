// CQZ_Lock: the engine's recursive lock (the design's critical section),
// created through the OS seam; CQZ_LockGuard holds one for a scope.
#pragma once

#include "base/iqz_os.h"

class CQZ_Lock {
 public:
  CQZ_Lock() : lock_(QZ_GetOS()->CreateLock()) {}
  ~CQZ_Lock() { delete lock_; }
  CQZ_Lock(const CQZ_Lock&) = delete;
  CQZ_Lock& operator=(const CQZ_Lock&) = delete;

  // False when the seam could not make the lock; Lock and Unlock then do
  // nothing, so the owner should refuse to start work on other threads.
  bool IsValid() const { return lock_ != nullptr; }
  void Lock() {
    if (lock_) lock_->Lock();
  }
  void Unlock() {
    if (lock_) lock_->Unlock();
  }

 private:
  IQZ_OSLock* lock_;
};

class CQZ_LockGuard {
 public:
  explicit CQZ_LockGuard(CQZ_Lock* lock) : lock_(lock) { lock_->Lock(); }
  ~CQZ_LockGuard() { lock_->Unlock(); }
  CQZ_LockGuard(const CQZ_LockGuard&) = delete;
  CQZ_LockGuard& operator=(const CQZ_LockGuard&) = delete;

 private:
  CQZ_Lock* lock_;
};
