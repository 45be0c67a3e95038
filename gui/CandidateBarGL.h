// The keyboard's Chinese input: the typed pinyin's characters on eight candidate buttons with page
// buttons, and after a pick the words that continue it. What is offered comes from CCandidateList;
// the bar mirrors it on its buttons.
#pragma once

#include "base/WideString.h"
#include "ButtonGL.h"
#include "CandidateList.h"
#include "ControlGL.h"
#include "PinyinTable.h"

class CCandidateBarGL : public CControlGL {
public:
    CCandidateBarGL();
    ~CCandidateBarGL() override = default;

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager);

    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }
    void SetTextObject(CTextGL* pText) override;

    void AddLetter(WCHAR ch);
    void DeleteLetters(int n);
    // Null while empty.
    const WCHAR* GetPinyin() const { return m_list.GetPinyin(); }
    // What the last release picked; null when it picked nothing.
    const WCHAR* GetSelectedText() const;
    void ShowContinuations(WCHAR ch);
    BOOL LoadPinyinTable() { return m_table.LoadPinyinTable(); }
    BOOL LoadWordTable() { return m_table.LoadWordTable(); }

    // For the owner's tests and layout checks.
    CButtonGL& GetCandidateButton(int i) { return m_btnCandidates[i]; }
    CButtonGL& GetNextButton() { return m_btnNext; }
    CButtonGL& GetPreviousButton() { return m_btnPrevious; }
    CPinyinTable& GetTable() { return m_table; }
    const CCandidateList& GetList() const { return m_list; }

private:
    // Puts what the list offers on the buttons.
    void ShowList();

    CButtonGL m_btnCandidates[CCandidateList::kSlotCount];
    CWideString m_strSelected;
    CButtonGL m_btnNext;
    CButtonGL m_btnPrevious;
    CPinyinTable m_table;
    CCandidateList m_list;
};
