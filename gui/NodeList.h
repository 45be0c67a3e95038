// The toolkit's keyed, doubly linked list with a built-in cursor. Nodes refer to their data; the list
// never frees it. Indices are the positions 0 .. count - 1 and stay contiguous; keys need not be unique.
// A node is reached by its index or its data without a walk, so lists of many thousand rows stay quick.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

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
    // Every node whose data answers true, in one pass; the cursor as RemoveAt of the last one leaves it.
    // Returns how many went.
    int RemoveIf(const std::function<bool(void* pData)>& which);
    void RemoveAll();
    void ClearItems() { RemoveAll(); }

    int GetCount() const { return static_cast<int>(m_nodes.size()); }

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
    // The node at an index, or null; the cursor stays.
    const Node* PeekNode(int iIndex) const { return NodeAt(iIndex); }
    // Data of the first node with the key, or null; the cursor stays.
    void* PeekByKey(int iKey) const;

private:
    Node* NodeAt(int iIndex) const;
    Node* NewNode(void* pData, int iKey);
    // Unlinks and frees a node; its index entry is the caller's.
    void Unlink(Node* pNode);
    void RenumberFrom(size_t from);

    std::vector<Node*> m_nodes; // by index
    std::unordered_multimap<const void*, Node*> m_byData;
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pCursor = nullptr;
};
