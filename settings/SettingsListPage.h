// The layout the list pages of the settings screen share (time zone, language, radio region): a list
// over an OK and a Cancel button, drawn by one routine. A page builds itself from the pieces here and
// fills the list with its own rows.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/ListBoxStyle.h"
#include "gui/PanelGL.h"

class CListItemGL;

class CSettingsListPage : public CPanelGL {
public:
    enum ControlId {
        IDC_LIST_PAGE_BTN_OK = 20,
        IDC_LIST_PAGE_BTN_CANCEL = 21,
        IDC_LIST_PAGE_LIST = 1006,
    };

    void Render() override;

    CListBoxGL& GetList() { return m_list; }
    CButtonGL& GetOKButton() { return m_btnOK; }
    CButtonGL& GetCancelButton() { return m_btnCancel; }

protected:
    // Sizes on the screen, from the 800 x 480 design grid.
    struct Layout {
        float sx;
        float sy;
        int margin;       // (int)(12 sx), between the two buttons
        int fontSize;     // (int)(22 sx)
        int barHeight;    // (int)(80 sy), the buttons' row
        int contentWidth; // (int)(screen width - 186 sx), right of the side menu
        int gap;          // (int)(5 sx)
        int listHeight;   // screen height - bar height

        static Layout OfScreen();
    };

    // The row faces (normal, pressed) the page's rows are drawn on. The first step of a page's
    // building: it also takes the screen's layout the other steps use.
    void BuildRowImages();
    // A list record with the shared words set: the list, row and selected-row pictures, a list of
    // width x the list height, five rows to a page, rows' text left-aligned, no scroll bar, no
    // background and no separators. A page changes what it needs before BuildList.
    static ListBoxStyle BaseListStyle(int idSelectedRow, int width);
    // The list (1006 unless a page keeps another id) above the buttons' row, its reports going to
    // HandleControlMSG.
    void BuildList(const ListBoxStyle& style, int idList = IDC_LIST_PAGE_LIST);
    // OK (20) and Cancel (21) side by side under the list.
    void BuildButtons(int buttonHeight);
    // Appends a row on the page's row faces; userValue comes back with the list's reports.
    CListItemGL* AddRow(const WCHAR* caption, const WCHAR* subText, int userValue, float captionX,
                        float leftMargin);

    Layout m_layout{};
    CImageGL m_imgRow;
    CImageGL m_imgRowPressed;
    CListBoxGL m_list;
    CButtonGL m_btnOK;
    CButtonGL m_btnCancel;

private:
    void BuildCaptionButton(CButtonGL* pButton, int idControl, int idText, int x, int buttonHeight);
};
