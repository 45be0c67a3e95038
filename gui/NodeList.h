// The toolkit's keyed, doubly linked list with a built-in cursor. Nodes refer to their data; the list
// never frees it. Indices are the positions 0 .. count - 1 and stay contiguous; keys need not be unique.
#pragma once

#include "windows.h"

class CNodeList {
public:
    struct Node {
        void* pData = nullptr;
        Node* pNext = nullptr;
        Node* pPrev = nullptr;
        int iIndex = 0;
        int iKey = 0;
    };

    CNodeList() = default;
    ~CNodeList();
    CNodeList(const CNodeList&) = delete;
    CNodeList& operator=(const CNodeList&) = delete;

    // Appends at the tail; the new node becomes the cursor. No duplicate check.
    BOOL Add(void* pData, int iKey);
    // Links a node in front of the node with that index; nothing when there is none. Cursor unchanged.
    BOOL InsertAt(void* pData, int iIndex, int iKey);
    // First match from the head becomes the cursor. A failed FindByKey keeps the cursor; a failed
    // FindData or FindByIndex leaves it null.
    BOOL FindByKey(int iKey);
    BOOL FindData(const void* pData);
    BOOL FindByIndex(int iIndex);
    // The cursor moves to the node after the removed one (the new tail when the tail went).
    BOOL RemoveAt(int iIndex);
    void RemoveAll();
    void ClearItems() { RemoveAll(); }

    int GetCount() const { return m_nCount; }

    // Walking: MoveFirst, then MoveNext until it answers FALSE, reading the cursor.
    BOOL MoveFirst();
    BOOL MoveNext();
    BOOL MoveLast();
    BOOL MovePrev();
    BOOL HasCursor() const { return m_pCursor != nullptr; }
    void* GetCurData() const { return m_pCursor ? m_pCursor->pData : nullptr; }
    int GetCurKey() const { return m_pCursor ? m_pCursor->iKey : -1; }
    int GetCurIndex() const { return m_pCursor ? m_pCursor->iIndex : -1; }

    // For walks that must leave the cursor alone.
    const Node* GetHead() const { return m_pHead; }
    const Node* GetTail() const { return m_pTail; }
    // Data of the first node with the key, or null; the cursor stays.
    void* PeekByKey(int iKey) const;

private:
    Node* NodeAt(int iIndex) const;
    static void Renumber(Node* pFrom, int iDelta);

    int m_nCount = 0;
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pCursor = nullptr;
};
