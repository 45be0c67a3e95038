// What the WebLink client reports, as the JSON channel hands it on (on the queue's reader thread).
#pragma once

class IWebLinkListener {
public:
    virtual void OnInit(bool bInit) = 0;
    virtual void OnConnect(bool bConnect) = 0;
    virtual void OnWindowStatus(bool bEnable) = 0;

protected:
    ~IWebLinkListener() = default;
};
