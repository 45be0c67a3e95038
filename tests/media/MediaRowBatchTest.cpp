// Rows handed on in batches end in the list exactly as one sorted insert per row leaves it: the order
// (equal keys in the order found, pinned rows after), ids and selection, whatever the batch size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ListItemGL.h"
#include "media/MediaRowBatch.h"

namespace {

struct Found {
    const char16_t* name;
    BOOL bPinLast; // a file of a folder
};

std::vector<std::u16string> Captions(const CListBoxGL& list) {
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(std::u16string(list.GetItemText(i)) + u"/" +
                      std::u16string(1, u'0' + list.GetItem(i)->GetID()));
    return out;
}

TEST(MediaRowBatch, EndsAsOneSortedInsertPerRow) {
    // "(x)" and "(x).mp3" share a key once the file's pin is set: a folder without a letter sorts with
    // the pinned files, in the order found.
    const std::vector<Found> found = {
        {u"b.mp3", TRUE}, {u"Beta", FALSE},  {u"(x).mp3", TRUE}, {u"(x)", FALSE},      {u"a.mp3", TRUE},
        {u"Alps", FALSE}, {u"Alpha", FALSE}, {u"ba.mp3", TRUE},  {u"ALPHA.wma", TRUE}, {u"z", FALSE},
    };
    for (size_t limit : {1u, 2u, 3u, 100u}) {
        CListBoxGL one, batched;
        one.AddItem(new CListItemGL(u"..", nullptr, nullptr, 0.0f), 0);
        batched.AddItem(new CListItemGL(u"..", nullptr, nullptr, 0.0f), 0);
        {
            CMediaRowBatch batch([&](std::vector<CListBoxGL::NewRow>& rows,
                                     BOOL bPinLast) { batched.InsertItems(rows, bPinLast); },
                                 limit);
            int id = 1;
            for (const Found& f : found) {
                one.InsertItem(new CListItemGL(f.name, nullptr, nullptr, 0.0f), id, f.bPinLast, TRUE);
                batch.Add(new CListItemGL(f.name, nullptr, nullptr, 0.0f), id, f.bPinLast);
                id = id % 9 + 1;
            }
        } // the rest goes as the batch does
        EXPECT_EQ(Captions(batched), Captions(one)) << limit;
        EXPECT_EQ(batched.GetCurSel(), one.GetCurSel()) << limit;
        EXPECT_EQ(std::u16string(batched.GetItemText(0)), u"..");
    }
}

} // namespace
