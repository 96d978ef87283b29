// The undo stack: groups undone and redone as one, the redo tail dropped by
// a new record, and the memory account trimmed by whole groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/shell/document/ckwe_undoitem.h"
#include "editor/shell/document/ckwe_undomanager.h"

namespace {

// A record that writes what it undoes and redoes into a shared log.
class LoggedItem : public CKWE_UndoItem {
 public:
  LoggedItem(std::string* log, char name, bool groupStart, uint32_t size = 0)
      : log_(log), name_(name), size_(size) {
    m_bGroupStart = groupStart;
  }
  void Undo() override { *log_ += std::string("u") + name_; }
  void Redo() override { *log_ += std::string("r") + name_; }
  uint32_t GetSize() override { return size_; }

 private:
  std::string* log_;
  char name_;
  uint32_t size_;
};

TEST(UndoManager, GroupsUndoNewestFirstAndRedoOldestFirst) {
  std::string log;
  CKWE_UndoManager undo;
  undo.Push(new LoggedItem(&log, 'A', true));
  undo.Push(new LoggedItem(&log, 'B', false));
  undo.Push(new LoggedItem(&log, 'C', true));

  EXPECT_EQ(undo.Undo(), 2);
  EXPECT_EQ(log, "uC");
  EXPECT_EQ(undo.Undo(), 0);
  EXPECT_EQ(log, "uCuBuA");
  EXPECT_FALSE(undo.m_bModified);
  EXPECT_TRUE(undo.GetAt(0)->m_bUndone);

  undo.Redo();
  EXPECT_EQ(log, "uCuBuArArB");
  EXPECT_EQ(undo.m_nPos, 2);
  undo.Redo();
  EXPECT_EQ(log, "uCuBuArArBrC");
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_TRUE(undo.m_bModified);
}

TEST(UndoManager, UndoOnAnEmptyStackChangesNothing) {
  CKWE_UndoManager undo;
  EXPECT_EQ(undo.Undo(), 0);
  undo.Redo();
  EXPECT_EQ(undo.m_nPos, 0);
  EXPECT_FALSE(undo.CanUndo());
}

TEST(UndoManager, APushDropsTheRedoTailAndItsBytes) {
  std::string log;
  CKWE_UndoManager undo;
  for (char name : {'A', 'B', 'C'}) undo.Push(new LoggedItem(&log, name, true, 100));
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(undo.m_nUsed, 300u);
  undo.Push(new LoggedItem(&log, 'D', true, 10));
  EXPECT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.m_nPos, 2);
  EXPECT_EQ(undo.m_nUsed, 110u);
  undo.Undo();
  EXPECT_EQ(log, "uCuBuD");
}

TEST(UndoManager, TrimmingAtTheLimitDropsTheOldestRecords) {
  std::string log;
  CKWE_UndoManager undo;
  undo.m_nLimit = 1000;
  for (char name : {'A', 'B', 'C'}) undo.Push(new LoggedItem(&log, name, true, 400));
  EXPECT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.m_nPos, 2);
  EXPECT_EQ(undo.m_nUsed, 800u);
  EXPECT_TRUE(undo.m_bTrimmed);
  // Back to the bottom: nothing undoable is left, although older changes
  // were trimmed away.
  undo.Undo();
  undo.Undo();
  EXPECT_EQ(log, "uCuB");
  EXPECT_FALSE(undo.m_bModified);
}

TEST(UndoManager, TrimmingNeverLeavesHalfAGroup) {
  std::string log;
  CKWE_UndoManager undo;
  undo.m_nLimit = 1000;
  // One user action of three records, then a second action.
  undo.Push(new LoggedItem(&log, 'A', true, 300));
  undo.Push(new LoggedItem(&log, 'B', false, 300));
  undo.Push(new LoggedItem(&log, 'C', false, 300));
  undo.Push(new LoggedItem(&log, 'D', true, 300));
  // 1,200 bytes asked for 1,000: freeing A alone would do, but B and C
  // belong to A's action and go with it.
  ASSERT_EQ(undo.GetCount(), 1);
  EXPECT_TRUE(undo.GetAt(0)->m_bGroupStart);
  EXPECT_EQ(undo.m_nUsed, 300u);
  EXPECT_EQ(undo.Undo(), 0);
  EXPECT_EQ(log, "uD");
}

TEST(UndoManager, ARecordLargerThanTheLimitEmptiesTheStackAndIsKept) {
  std::string log;
  CKWE_UndoManager undo;
  undo.m_nLimit = 1000;
  undo.Push(new LoggedItem(&log, 'A', true, 10));
  undo.Push(new LoggedItem(&log, 'B', true, 5000));
  EXPECT_EQ(undo.GetCount(), 1);
  EXPECT_EQ(undo.m_nUsed, 5000u);
  EXPECT_EQ(undo.m_nPos, 1);
}

TEST(UndoManager, ClearResetsTheLimitAnOwnerHadSet) {
  std::string log;
  CKWE_UndoManager undo;
  undo.m_nLimit = 500;
  undo.Push(new LoggedItem(&log, 'A', true, 100));
  EXPECT_TRUE(undo.Clear());
  EXPECT_EQ(undo.m_nLimit, KWE_DEFAULT_UNDO_LIMIT);
  EXPECT_EQ(undo.m_nUsed, 0u);
  EXPECT_EQ(undo.GetCount(), 0);
  EXPECT_FALSE(undo.m_bModified);
  EXPECT_FALSE(undo.RemoveRange(0, 0));
}

TEST(UndoItem, CloneCopiesTheFlagsAndTheDataBlock) {
  class Sized : public CKWE_UndoItem {
   public:
    uint32_t GetSize() override { return 4; }
  } item;
  item.m_pData = QZ_Alloc(4);
  std::memcpy(item.m_pData, "abcd", 4);
  item.m_bGroupStart = false;
  item.m_bUndone = true;
  CKWE_UndoItem* copy = item.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->m_bGroupStart);
  EXPECT_TRUE(copy->m_bUndone);
  ASSERT_NE(copy->m_pData, nullptr);
  EXPECT_NE(copy->m_pData, item.m_pData);
  EXPECT_EQ(std::memcmp(copy->m_pData, "abcd", 4), 0);
  delete copy;
}

}  // namespace
