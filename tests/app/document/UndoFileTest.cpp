/*
 * Pins down the byte layout of an undo entry and what comes back when the entry is restored. A
 * test builds boxes, has the entry write page, selection or state records, and then either walks
 * the raw bytes with a small cursor or hands the entry object lists to fill. The cursor moves
 * forward with each read, so the reads must follow the order of the records: a tag, a count, then
 * the items. Records name objects by address, so the boxes have to stay alive while the entry is
 * in use.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ArchiveTestUtil.h"
#include "tests/drawing/DrawTestSupport.h"
#include "app/document/UndoFile.h"
#include "drawing/DrawCurve.h"
#include "platform/Exception.h"

namespace {

using Objects = CUndoFile::ObjectVector;

std::unique_ptr<CDrawCurve> MakeBox(int x, int y, int w, int h)
{
    auto curve = std::make_unique<CDrawCurve>(
        Path({Node(x, y), Node(x + w, y), Node(x + w, y + h), Node(x, y + h)}, true), nullptr);
    return curve;
}

// Reads the entry back field by field, as the layout gives it.
class CEntryBytes {
public:
    // Keeps a reference to the entry's bytes and no copy, so the entry must outlive the reader.
    explicit CEntryBytes(const CUndoFile& file) : m_data(file.Data()) {}
    std::int32_t Int()
    {
        std::int32_t v;
        // Copied bytewise because a value that follows an object record may lie at an unaligned
        // offset.
        std::memcpy(&v, m_data.data() + m_pos, sizeof v);
        m_pos += sizeof v;
        return v;
    }
    std::uintptr_t Ref()
    {
        std::uintptr_t v;
        std::memcpy(&v, m_data.data() + m_pos, sizeof v);
        m_pos += sizeof v;
        return v;
    }
    std::vector<BYTE> Bytes(std::size_t n)
    {
        // n must not exceed the bytes that are left, or the range would run past the end of the
        // data.
        std::vector<BYTE> out(m_data.begin() + static_cast<std::ptrdiff_t>(m_pos),
                              m_data.begin() + static_cast<std::ptrdiff_t>(m_pos + n));
        m_pos += n;
        return out;
    }
    // Asked after the last read, this catches surplus bytes that the field checks alone would
    // miss.
    bool AtEnd() const { return m_pos == m_data.size(); }

private:
    const std::vector<BYTE>& m_data;
    std::size_t m_pos = 0;
};

std::uintptr_t Ref(const CDrawObject* o) { return reinterpret_cast<std::uintptr_t>(o); }

// Restore uses this set to decide which stored addresses it may follow; an address outside it is
// skipped.
CUndoFile::LiveObjects Live(std::initializer_list<const CDrawObject*> objects) { return {objects}; }

}  // namespace

TEST(UndoFile, PageAndSelectionRecordsHoldAddressesInListOrder)
{
    auto a = MakeBox(0, 0, 100, 100);
    auto b = MakeBox(200, 0, 100, 100);
    CUndoFile entry(nullptr, 3);
    // b stands before a, the reverse of their creation, so the record must follow the list and no
    // other order.
    Objects page{b.get(), a.get()};
    Objects selection{a.get()};
    entry.WritePageState(page, &selection);

    EXPECT_EQ(entry.GetPageIndex(), 3);
    EXPECT_EQ(entry.GetRecordCount(), 2);
    CEntryBytes bytes(entry);
    // The page record is tag 1, count 2 and two addresses; the selection record follows directly
    // with tag 2, count 1 and one address.
    EXPECT_EQ(bytes.Int(), 1);
    EXPECT_EQ(bytes.Int(), 2);
    EXPECT_EQ(bytes.Ref(), Ref(b.get()));
    EXPECT_EQ(bytes.Ref(), Ref(a.get()));
    EXPECT_EQ(bytes.Int(), 2);
    EXPECT_EQ(bytes.Int(), 1);
    EXPECT_EQ(bytes.Ref(), Ref(a.get()));
    EXPECT_TRUE(bytes.AtEnd());
}

TEST(UndoFile, WithoutSelectionOnlyThePageRecordIsWritten)
{
    auto a = MakeBox(0, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    entry.WritePageState(Objects{a.get()}, nullptr);
    EXPECT_EQ(entry.GetRecordCount(), 1);
    // Tag and count take 4 bytes each, and one reference follows.
    EXPECT_EQ(entry.GetLength(), 8u + CUndoFile::kRefSize);
}

TEST(UndoFile, EmptySelectionAfterDeletingTheOnlySelectedObject)
{
    auto a = MakeBox(0, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    // An empty list is not the same as a null one: it still writes a selection record, with count
    // 0.
    Objects none;
    entry.WritePageState(Objects{a.get()}, &none);
    CEntryBytes bytes(entry);
    EXPECT_EQ(bytes.Int(), 1);
    EXPECT_EQ(bytes.Int(), 1);
    bytes.Ref();
    EXPECT_EQ(bytes.Int(), 2);
    EXPECT_EQ(bytes.Int(), 0);
    EXPECT_TRUE(bytes.AtEnd());
}

TEST(UndoFile, StateItemCountsItsOwnLengthFieldAndHoldsTheObjectRecord)
{
    auto a = MakeBox(10, 20, 100, 50);
    CUndoFile entry(nullptr, 0);
    entry.WriteObjectState(a.get(), nullptr);
    const std::vector<BYTE> record = StoreRecord(*a);

    CEntryBytes bytes(entry);
    EXPECT_EQ(bytes.Int(), 0);
    EXPECT_EQ(bytes.Int(), 1);
    EXPECT_EQ(bytes.Ref(), Ref(a.get()));
    // The stored length covers the record and the 4 bytes of the length itself: a 60-byte record
    // would give 64.
    EXPECT_EQ(bytes.Int(), static_cast<std::int32_t>(record.size() + 4));
    EXPECT_EQ(bytes.Bytes(record.size()), record);
    EXPECT_TRUE(bytes.AtEnd());
    EXPECT_EQ(entry.GetRecordCount(), 1);
}

TEST(UndoFile, StatesOfThePreviousEntryAreCarriedAfterTheNewState)
{
    auto a = MakeBox(0, 0, 100, 100);
    auto b = MakeBox(200, 0, 100, 100);
    auto c = MakeBox(400, 0, 100, 100);
    CUndoFile previous(nullptr, 0);
    previous.WriteObjectStates(Objects{b.get(), a.get(), c.get()}, nullptr);
    // Taken before the moves below, so these are the bytes the previous entry holds.
    const std::vector<BYTE> oldB = StoreRecord(*b);
    const std::vector<BYTE> oldC = StoreRecord(*c);

    CSize applied;
    a->MoveBy(applied, 7, 9);
    b->MoveBy(applied, 1000, 0);  // the copy keeps b's old state, not this one
    CUndoFile entry(nullptr, 0);
    entry.WriteObjectState(a.get(), &previous);

    CEntryBytes bytes(entry);
    EXPECT_EQ(bytes.Int(), 0);
    // One new state for a plus the carried b and c. If a's older state were carried too, the count
    // would be 4.
    ASSERT_EQ(bytes.Int(), 3);
    EXPECT_EQ(bytes.Ref(), Ref(a.get()));
    const std::vector<BYTE> nowA = StoreRecord(*a);
    EXPECT_EQ(bytes.Int(), static_cast<std::int32_t>(nowA.size() + 4));
    EXPECT_EQ(bytes.Bytes(nowA.size()), nowA);
    EXPECT_EQ(bytes.Ref(), Ref(b.get()));
    EXPECT_EQ(bytes.Int(), static_cast<std::int32_t>(oldB.size() + 4));
    EXPECT_EQ(bytes.Bytes(oldB.size()), oldB);
    EXPECT_EQ(bytes.Ref(), Ref(c.get()));
    EXPECT_EQ(bytes.Int(), static_cast<std::int32_t>(oldC.size() + 4));
    EXPECT_EQ(bytes.Bytes(oldC.size()), oldC);
    EXPECT_TRUE(bytes.AtEnd());
}

TEST(UndoFile, ListStatesSkipCarriedStatesOfListMembersAndForgottenObjects)
{
    auto a = MakeBox(0, 0, 100, 100);
    auto b = MakeBox(200, 0, 100, 100);
    auto c = MakeBox(400, 0, 100, 100);
    CUndoFile previous(nullptr, 0);
    previous.WriteObjectStates(Objects{a.get(), b.get(), c.get()}, nullptr);
    // Without this call the count below would be 3, because c is not in the new list and would be
    // carried over.
    previous.ForgetObject(c.get());

    CUndoFile entry(nullptr, 0);
    entry.WriteObjectStates(Objects{b.get(), a.get()}, &previous);
    CEntryBytes bytes(entry);
    EXPECT_EQ(bytes.Int(), 0);
    EXPECT_EQ(bytes.Int(), 2);  // a and b written anew; the forgotten c is not carried
}

TEST(UndoFile, RestoreBringsBackListsAndStatesIntoTheSameObjects)
{
    auto a = MakeBox(0, 0, 100, 100);
    auto b = MakeBox(200, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    Objects selection{b.get()};
    entry.WritePageState(Objects{a.get(), b.get()}, &selection);
    entry.WriteObjectStates(Objects{a.get(), b.get()}, nullptr);
    const CRect boundA = a->GetBoundRect();

    CSize applied;
    a->MoveBy(applied, 500, 500);
    // If the move had no effect, the last check would pass without Restore doing anything.
    ASSERT_NE(a->GetBoundRect(), boundA);

    // Both lists start out different from the stored ones, so Restore has to replace their
    // contents.
    Objects page{b.get()};
    Objects selected{};
    entry.Restore(page, selected, Live({a.get(), b.get()}));
    EXPECT_EQ(page, (Objects{a.get(), b.get()}));
    EXPECT_EQ(selected, (Objects{b.get()}));
    EXPECT_EQ(a->GetBoundRect(), boundA);
}

TEST(UndoFile, ForgottenAndUnknownReferencesAreSkipped)
{
    auto a = MakeBox(0, 0, 100, 100);
    auto b = MakeBox(200, 0, 100, 100);
    auto c = MakeBox(400, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    Objects selection{a.get(), b.get(), c.get()};
    entry.WritePageState(Objects{a.get(), b.get(), c.get()}, &selection);
    entry.WriteObjectStates(Objects{a.get(), b.get(), c.get()}, nullptr);
    // a is struck from the entry itself, while c stays recorded but is missing from the live set
    // given to Restore. Both are left out, and b alone comes back.
    entry.ForgetObject(a.get());

    const CRect boundA = a->GetBoundRect();
    CSize applied;
    a->MoveBy(applied, 50, 0);
    c->MoveBy(applied, 50, 0);

    // c is not known to be alive: its address is never followed.
    Objects page, selected;
    entry.Restore(page, selected, Live({a.get(), b.get()}));
    EXPECT_EQ(page, (Objects{b.get()}));
    EXPECT_EQ(selected, (Objects{b.get()}));
    EXPECT_NE(a->GetBoundRect(), boundA);  // its state was skipped by its length

    // GetPageObjects is given no live set, so it still reports c; the forgotten a is missing here
    // as well.
    Objects collected;
    EXPECT_EQ(entry.GetPageObjects(collected), 2);
    EXPECT_EQ(collected, (Objects{b.get(), c.get()}));
}

TEST(UndoFile, PageObjectsOfAnEntryWithoutPageRecordAreNone)
{
    auto a = MakeBox(0, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    entry.WriteObjectState(a.get(), nullptr);
    // Filled beforehand to show that the call empties the vector even when it finds no page
    // record.
    Objects collected{a.get()};
    EXPECT_EQ(entry.GetPageObjects(collected), 0);
    EXPECT_TRUE(collected.empty());
}

TEST(UndoFile, EmptyObjectsLeavePageAndSelection)
{
    auto a = MakeBox(0, 0, 100, 100);
    CDrawObject empty;  // no geometry at all
    CUndoFile entry(nullptr, 0);
    Objects selection{&empty, a.get()};
    entry.WritePageState(Objects{&empty, a.get()}, &selection);
    entry.WriteObjectState(&empty, nullptr);

    Objects page, selected;
    // The empty object is in the live set, so it is dropped for having no geometry and not for
    // being unknown.
    entry.Restore(page, selected, Live({a.get(), &empty}));
    EXPECT_EQ(page, (Objects{a.get()}));
    EXPECT_EQ(selected, (Objects{a.get()}));
}

TEST(UndoFile, RecordsThatClaimMoreThanTheEntryHoldsFailAsEndOfFile)
{
    auto a = MakeBox(0, 0, 100, 100);
    CUndoFile entry(nullptr, 0);
    entry.WritePageState(Objects{a.get()}, nullptr);
    entry.WriteObjectState(a.get(), nullptr);
    // Cuts into the state record at the end: its stored length now claims 3 bytes more than exist,
    // while the page record in front stays whole.
    entry.SetLength(entry.GetLength() - 3);

    Objects page, selected;
    try {
        entry.Restore(page, selected, Live({a.get()}));
        // FAIL returns from the test, so it is reached only when Restore did not throw.
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    Objects collected;
    // This throws as well, although the page record itself could be read in full.
    EXPECT_THROW(entry.GetPageObjects(collected), CArchiveException);
}
