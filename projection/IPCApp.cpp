/*
 * Translates between JSON messages on two queues and calls to a listener. Init creates both queues
 * and then starts the client queue's reader, whose thread passes messages through OnQueueMessage
 * to OnMessage and on to the listener. Outgoing commands are built by Send and written to the app
 * queue. The window state links both directions: OnMessage stores it, and ShowClientWindow tests
 * it before sending.
 */
#include "IPCApp.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The boolean member name of param, logged as the Part's lines; false with the line when missing or
// of another type.
bool BoolMember(const cJSON* param, const char* name, bool* value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(param, name);
    if (!item) {
        // The parser's error position belongs to an earlier, failed parse of a buffer that may be gone.
        std::printf("[CIPCApp] Unable to Parse %s! %s\n", name, "");
        std::fflush(stdout);
        return false;
    }
    // Only JSON true and false pass; a number such as 1 is refused, and *value keeps its old
    // content.
    if (!cJSON_IsBool(item)) {
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse %S's type!\n", name);
        return false;
    }
    *value = cJSON_IsTrue(item);
    return true;
}

} // namespace

CIPCApp& CIPCApp::Get() {
    static CIPCApp app;
    return app;
}

BOOL CIPCApp::Init(IWebLinkListener* pListener) {
    // Set before the reader starts, so that the first message already finds its listener. When a
    // later step fails, what was created stays until Close.
    m_pListener = pListener;
    if (!m_AppQueue.Create(u"WeblinkAppMsgQ", kMaxMessage, TRUE)) {
        NKDbgPrintfW(u"[CIPCApp] Unable to Create 'AppMsgQ' Message Queue!\n");
        return FALSE;
    }
    if (!m_ClientQueue.Create(u"WeblinkClientMsgQ", kMaxMessage, FALSE)) {
        NKDbgPrintfW(u"[CIPCApp] Unable to Create 'ClientMsgQ' Message Queue!\n");
        return FALSE;
    }
    if (!m_ClientQueue.SetCallback(OnQueueMessage, this)) {
        NKDbgPrintfW(u"[CIPCApp] Unable to set 'ClientMsgQ' callback function!\n");
        return FALSE;
    }
    return TRUE;
}

void CIPCApp::Close() {
    // This waits for the reader thread, so none of its OnMessage calls is running when the
    // listener is cleared. A listener callback must not call Close: it runs on that thread and
    // would wait for itself.
    m_ClientQueue.Close();
    m_AppQueue.Close();
    m_pListener = nullptr;
    m_bClientWindowEnabled = FALSE;
}

void CIPCApp::OnQueueMessage(void* pContext, const BYTE* pData, DWORD cbData) {
    static_cast<CIPCApp*>(pContext)->OnMessage(reinterpret_cast<const char*>(pData), cbData);
}

void CIPCApp::OnMessage(const char* pData, DWORD cbData) {
    // Within the message's own length: a message without its NUL ends where it ends.
    cJSON* root = cJSON_ParseWithLength(pData, cbData);
    if (!root) {
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse pData!\n");
        return;
    }
    const cJSON* cmd = cJSON_GetObjectItemCaseSensitive(root, "cmd");
    const cJSON* param = cJSON_GetObjectItemCaseSensitive(root, "param");
    bool value = false;
    // Read once, so that the null test and the call use the same pointer.
    IWebLinkListener* listener = m_pListener;
    if (!cmd)
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse cmd!\n");
    else if (!cJSON_IsString(cmd))
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse cmd's type!\n");
    else if (!param)
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse param!\n");
    else if (!cJSON_IsObject(param))
        NKDbgPrintfW(u"[CIPCApp] Unable to Parse param's type!\n");
    else if (std::strcmp(cmd->valuestring, "Init") == 0) {
        if (BoolMember(param, "init", &value) && listener)
            listener->OnInit(value);
    } else if (std::strcmp(cmd->valuestring, "Connect") == 0) {
        if (BoolMember(param, "connect", &value) && listener)
            listener->OnConnect(value);
    } else if (std::strcmp(cmd->valuestring, "WindowStatus") == 0) {
        if (BoolMember(param, "show", &value)) {
            // Stored even without a listener, since ShowClientWindow depends on it.
            m_bClientWindowEnabled = value;
            if (listener)
                listener->OnWindowStatus(value);
        }
    } else {
        std::printf("[CIPCApp] Bad CMD: '%s'\n", cmd->valuestring);
        std::fflush(stdout);
    }
    // cmd and param point into this tree, so it is freed after their last use.
    cJSON_Delete(root);
}

BOOL CIPCApp::Send(const char* pszCmd, const char* pszMember, bool bValue, const char* pszText) {
    cJSON* root = cJSON_CreateObject();
    cJSON* param = cJSON_CreateObject();
    if (!root || !param) {
        // cJSON_Delete accepts null, so whichever object was created is freed.
        cJSON_Delete(root);
        cJSON_Delete(param);
        return FALSE;
    }
    cJSON_AddItemToObject(root, "cmd", cJSON_CreateString(pszCmd));
    // A non-null pszText wins over bValue: SendButtonKey yields
    // {"cmd":"ButtonKey","param":{"button":"home"}}.
    cJSON_AddItemToObject(param, pszMember, pszText ? cJSON_CreateString(pszText) : cJSON_CreateBool(bValue));
    // From here root owns param, and deleting root frees both.
    cJSON_AddItemToObject(root, "param", param);
    char* text = cJSON_PrintUnformatted(root);
    cJSON_Delete(root);
    if (!text)
        return FALSE;
    // The terminating NUL is part of the message.
    BOOL sent = m_AppQueue.Write(text, static_cast<DWORD>(std::strlen(text) + 1));
    std::free(text);
    return sent;
}

BOOL CIPCApp::SendWindowControl(bool bShow) {
    return Send("WindowControl", "show", bShow, nullptr);
}

BOOL CIPCApp::SendButtonKey() {
    return Send("ButtonKey", "button", false, "home");
}

BOOL CIPCApp::ShowClientWindow(BOOL bShow) {
    // Read once, so the result is the flag that was tested; it does not tell whether the send
    // succeeded.
    BOOL enabled = m_bClientWindowEnabled;
    if (enabled)
        SendWindowControl(bShow != 0);
    return enabled;
}
