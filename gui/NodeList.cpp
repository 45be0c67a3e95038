/*
 * Holds data pointers in order, with a cursor that the find and move methods set. Each node is
 * reachable in three ways: through its links, by position in m_nodes and by data pointer in
 * m_byData. NewNode and Unlink keep the pointer map in step, while their callers look after
 * m_nodes and the indexes. Only nodes are deleted here, not the data they point to.
 */
#include "NodeList.h"

CNodeList::~CNodeList() {
    RemoveAll();
}

CNodeList::Node* CNodeList::NewNode(void* pData, int iKey) {
    Node* pNode = new Node;
    pNode->pData = pData;
    pNode->iKey = iKey;
    m_byData.emplace(pData, pNode);
    return pNode;
}

BOOL CNodeList::Add(void* pData, int iKey) {
    Node* pNode = NewNode(pData, iKey);
    pNode->iIndex = GetCount();
    pNode->pPrev = m_pTail;
    if (m_pTail)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    // The new node becomes the current one; InsertAt, by contrast, leaves the cursor alone.
    m_pCursor = pNode;
    m_nodes.push_back(pNode);
    return TRUE;
}

// Inserts only in front of an existing node. In a list of three, index 3 fails, and so does any
// index in an empty list; Add is the way to append.
BOOL CNodeList::InsertAt(void* pData, int iIndex, int iKey) {
    Node* pAt = NodeAt(iIndex);
    if (!pAt)
        return FALSE;
    Node* pNode = NewNode(pData, iKey);
    pNode->pNext = pAt;
    pNode->pPrev = pAt->pPrev;
    if (pAt->pPrev)
        pAt->pPrev->pNext = pNode;
    else
        m_pHead = pNode;
    pAt->pPrev = pNode;
    m_nodes.insert(m_nodes.begin() + iIndex, pNode);
    RenumberFrom(static_cast<size_t>(iIndex));
    return TRUE;
}

// Walks from the head, so the first of several equal keys wins. A miss leaves the cursor where it
// was, whereas FindData clears it.
BOOL CNodeList::FindByKey(int iKey) {
    for (Node* p = m_pHead; p; p = p->pNext) {
        if (p->iKey == iKey) {
            m_pCursor = p;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CNodeList::FindData(const void* pData) {
    // The same data may sit in several nodes: the first from the head is the one.
    m_pCursor = nullptr;
    auto [from, to] = m_byData.equal_range(pData);
    for (auto it = from; it != to; ++it) {
        // The map does not return equal pointers in list order, so the indexes decide, which is
        // why they must be current after each change.
        if (!m_pCursor || it->second->iIndex < m_pCursor->iIndex)
            m_pCursor = it->second;
    }
    return m_pCursor != nullptr;
}

BOOL CNodeList::FindByIndex(int iIndex) {
    if (iIndex < 0)
        return FALSE;
    // An index past the end clears the cursor, while a negative one returned earlier without
    // touching it.
    m_pCursor = NodeAt(iIndex);
    return m_pCursor != nullptr;
}

// Frees the node but leaves its pointer in m_nodes and possibly in the cursor. The caller has to
// replace both before they are used again.
void CNodeList::Unlink(Node* pNode) {
    if (pNode->pPrev)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pHead = pNode->pNext;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pTail = pNode->pPrev;
    auto [from, to] = m_byData.equal_range(pNode->pData);
    for (auto it = from; it != to; ++it) {
        // Several entries may carry the same data, so the node itself is compared and just its own
        // entry goes.
        if (it->second == pNode) {
            m_byData.erase(it);
            break;
        }
    }
    delete pNode;
}

BOOL CNodeList::RemoveAt(int iIndex) {
    Node* pNode = NodeAt(iIndex);
    if (!pNode)
        return FALSE;
    // Read before Unlink deletes the node. The cursor then goes to this follower, else to the new
    // tail, or to null once the list is empty.
    Node* pNext = pNode->pNext;
    Unlink(pNode);
    m_nodes.erase(m_nodes.begin() + iIndex);
    RenumberFrom(static_cast<size_t>(iIndex));
    m_pCursor = pNext ? pNext : m_pTail;
    return TRUE;
}

// Closes the gaps in a single pass instead of shifting the rest at each removal. Removing B and D
// from A, B, C, D leaves A at 0 and C at 1, with the cursor on C, the new tail. The callback must
// not change the list, as m_nodes is being walked. If nothing matches, the cursor stays.
int CNodeList::RemoveIf(const std::function<bool(void* pData)>& which) {
    size_t kept = 0;
    Node* pAfterLast = nullptr;
    bool bRemoved = false;
    for (Node* pNode : m_nodes) {
        if (which(pNode->pData)) {
            // If this follower is removed too, its own turn overwrites the pointer, so the one
            // left at the end is a surviving node or null.
            pAfterLast = pNode->pNext;
            bRemoved = true;
            Unlink(pNode);
        } else {
            pNode->iIndex = static_cast<int>(kept);
            m_nodes[kept++] = pNode;
        }
    }
    int removed = static_cast<int>(m_nodes.size() - kept);
    m_nodes.resize(kept);
    if (bRemoved)
        m_pCursor = pAfterLast ? pAfterLast : m_pTail;
    return removed;
}

void CNodeList::RemoveAll() {
    Node* p = m_pHead;
    while (p) {
        Node* pNext = p->pNext;
        delete p;
        p = pNext;
    }
    m_nodes.clear();
    m_byData.clear();
    m_pHead = m_pTail = m_pCursor = nullptr;
}

BOOL CNodeList::MoveFirst() {
    m_pCursor = m_pHead;
    return m_pCursor != nullptr;
}

BOOL CNodeList::MoveNext() {
    // Once past the end the cursor is null and stays so on further calls, until another method
    // sets it.
    if (m_pCursor)
        m_pCursor = m_pCursor->pNext;
    return m_pCursor != nullptr;
}

BOOL CNodeList::MoveLast() {
    m_pCursor = m_pTail;
    return m_pCursor != nullptr;
}

BOOL CNodeList::MovePrev() {
    if (m_pCursor)
        m_pCursor = m_pCursor->pPrev;
    return m_pCursor != nullptr;
}

void* CNodeList::PeekByKey(int iKey) const {
    for (const Node* p = m_pHead; p; p = p->pNext) {
        if (p->iKey == iKey)
            return p->pData;
    }
    return nullptr;
}

CNodeList::Node* CNodeList::NodeAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= GetCount())
        return nullptr;
    return m_nodes[static_cast<size_t>(iIndex)];
}

void CNodeList::RenumberFrom(size_t from) {
    for (size_t i = from; i < m_nodes.size(); ++i)
        m_nodes[i]->iIndex = static_cast<int>(i);
}
