// A file browser over a list box: the storage roots, or the folders and files of one folder, each
// row with a type icon; folders open on a tap, ".." goes back up, and a tapped file is recorded for
// the owner. An extension filter restricts the files shown.
#pragma once

#include "base/WideString.h"
#include "ExplorerFolder.h"
#include "ImageGL.h"
#include "ListBoxGL.h"

class CExplorerGL : public CControlGL {
public:
    CExplorerGL();
    ~CExplorerGL() override;

    BOOL IsReady() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void*) override { return FALSE; }
    void SetTextObject(CTextGL* pText) override;

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager);
    // FALSE, keeping the folder shown, for a path that is not absolute or whose search does not fit.
    BOOL SetPath(const WCHAR* folder);
    void SetFilter(const WCHAR* filter);
    const WCHAR* GetCurrentPath() const { return m_strFolder.GetBuffer(); }
    const WCHAR* GetSelectedFile() const { return m_strSelectedFile.GetBuffer(); }
    BOOL IsAtRoot() const;
    // A file row is selected; FALSE also when no row is.
    BOOL IsFileSelected() const;
    BOOL HitTestList(const TouchPoint* pt) { return m_list.HitTestPressed(pt); }
    void OpenSelectedItem();
    void GoToParent();
    BOOL SelectNextItem() { return m_list.SelectNext(TRUE, FALSE); }
    BOOL SelectPrevItem() { return m_list.SelectPrev(TRUE, FALSE); }
    static BOOL IsAudioFile(const WCHAR* name) { return CExplorerFolder::IsAudioFile(name); }
    static BOOL IsVideoFile(const WCHAR* name) { return CExplorerFolder::IsVideoFile(name); }
    static BOOL IsPictureFile(const WCHAR* name) { return CExplorerFolder::IsPictureFile(name); }

    BOOL IsRefreshPending() const { return m_bRefreshPending; }
    CListBoxGL& GetList() { return m_list; }

private:
    static constexpr int kTypeCount = 6;
    // Row ids: folders (and "..") 0, files 1.
    static constexpr int kFolderRow = 0;
    static constexpr int kFileRow = 1;

    void FillList(const WCHAR* folder, const WCHAR* filter);
    void AddRow(const WCHAR* caption, CExplorerFolder::EntryType type);
    void DrawPath();

    CListBoxGL m_list;
    CImageGL m_icons[kTypeCount][2];
    CWideString m_strFolder;
    CWideString m_strSelectedFile;
    BOOL m_bRefreshPending = FALSE;
    CWideString m_strFilter;
};
