#include "NodeList.h"

CNodeList::~CNodeList() {
    RemoveAll();
}

BOOL CNodeList::Add(void* pData, int iKey) {
    Node* pNode = new Node;
    pNode->pData = pData;
    pNode->iKey = iKey;
    pNode->iIndex = m_nCount;
    pNode->pPrev = m_pTail;
    if (m_pTail)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    m_pCursor = pNode;
    ++m_nCount;
    return TRUE;
}

BOOL CNodeList::InsertAt(void* pData, int iIndex, int iKey) {
    Node* pAt = NodeAt(iIndex);
    if (!pAt)
        return FALSE;
    Node* pNode = new Node;
    pNode->pData = pData;
    pNode->iKey = iKey;
    pNode->iIndex = pAt->iIndex;
    pNode->pNext = pAt;
    pNode->pPrev = pAt->pPrev;
    if (pAt->pPrev)
        pAt->pPrev->pNext = pNode;
    else
        m_pHead = pNode;
    pAt->pPrev = pNode;
    Renumber(pAt, 1);
    ++m_nCount;
    return TRUE;
}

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
    for (m_pCursor = m_pHead; m_pCursor; m_pCursor = m_pCursor->pNext) {
        if (m_pCursor->pData == pData)
            return TRUE;
    }
    return FALSE;
}

BOOL CNodeList::FindByIndex(int iIndex) {
    if (iIndex < 0)
        return FALSE;
    m_pCursor = NodeAt(iIndex);
    return m_pCursor != nullptr;
}

BOOL CNodeList::RemoveAt(int iIndex) {
    Node* pNode = NodeAt(iIndex);
    if (!pNode)
        return FALSE;
    if (pNode->pPrev)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pHead = pNode->pNext;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pTail = pNode->pPrev;
    Renumber(pNode->pNext, -1);
    m_pCursor = pNode->pNext ? pNode->pNext : m_pTail;
    delete pNode;
    --m_nCount;
    return TRUE;
}

void CNodeList::RemoveAll() {
    Node* p = m_pHead;
    while (p) {
        Node* pNext = p->pNext;
        delete p;
        p = pNext;
    }
    m_nCount = 0;
    m_pHead = m_pTail = m_pCursor = nullptr;
}

BOOL CNodeList::MoveFirst() {
    m_pCursor = m_pHead;
    return m_pCursor != nullptr;
}

BOOL CNodeList::MoveNext() {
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
    if (iIndex < 0)
        return nullptr;
    for (Node* p = m_pHead; p; p = p->pNext) {
        if (p->iIndex == iIndex)
            return p;
    }
    return nullptr;
}

void CNodeList::Renumber(Node* pFrom, int iDelta) {
    for (Node* p = pFrom; p; p = p->pNext)
        p->iIndex += iDelta;
}
