// The platform's Android Auto library ("AndroidAutoAPI.dll"): one object per head unit, set up before
// init, and a callback interface it calls on its own threads. Every call is virtual, so that a caller
// may be given another implementation.
#pragma once

// Declares both directions of the exchange with the library: the program calls into
// CAndroidAutoAPI, and events come back through the callback object handed to init. The callbacks
// return nothing, so any answer to a request has to travel as a separate call on the API object.
// Because they arrive on library threads, state that an implementer shares with its own threads
// needs synchronising.
class IAndroidAutoAPICallback {
public:
    virtual void connectCallback(int connect) = 0;
    virtual void audioFocusRequestCallback(int request) = 0;
    virtual void videoFocusCallback(int focus, int reason) = 0;
    virtual void naviFocusCallback(int type) = 0;
    virtual void onPairingRequest(const char* address) = 0;
    virtual void microphoneRequestCallback(bool open, bool ancEnabled, bool ecEnabled, int maxUnacked) = 0;
    virtual void voiceSessionNotificationCallback(int status) = 0;
    virtual void audioPlaybackStartCallback(int type) = 0;
    virtual void audioPlaybackStopCallback(int type) = 0;
    // An override must keep this exact spelling, or the implementing class stays abstract and
    // cannot be created.
    virtual void vedioPlaybackStartCallback() = 0;
    virtual void vedioPlaybackStopCallback() = 0;
    virtual void unrecoverableErrorCallback(int err) = 0;

protected:
    // Protected and not virtual, so nobody can delete the object through this interface; whoever
    // created the implementation keeps ownership.
    ~IAndroidAutoAPICallback() = default;
};

class __attribute__((visibility("default"))) CAndroidAutoAPI {
public:
    CAndroidAutoAPI();
    virtual ~CAndroidAutoAPI();
    // The object holds a raw session pointer, which a member-wise copy would share between two
    // objects.
    CAndroidAutoAPI(const CAndroidAutoAPI&) = delete;
    CAndroidAutoAPI& operator=(const CAndroidAutoAPI&) = delete;

    virtual void setIdentityInfo(const char* make, const char* model, const char* year, const char* id);
    virtual void setHeadUnitInfo(const char* make, const char* model, const char* build, const char* version);
    virtual void setDriverPosition(int position);
    virtual void setVideoParameters(int width, int height, int density, int marginHeight, int pixelAspect,
                                    int frameRateType);
    virtual void setGPSPort(int port);
    virtual void setAutoStart(int enable);
    virtual void addKeycode(int code);
    virtual void addAudioIDs(int type, int id);
    virtual void setAudioSourceID(int id);
    virtual void setBluetoothAddress(const char* address);
    // The only call here that returns a result; the setters are void and cannot report a rejected
    // value. The callback is a plain pointer, so the caller must keep its object alive as long as
    // callbacks may come.
    virtual int init(IAndroidAutoAPICallback* callback, const char* folder);

    virtual void onReadyForPairing(bool alreadyPaired);
    virtual void requestDelayedPairing();
    virtual void sendAuthData(const char* data);

    virtual void setMicGain(float gain);
    virtual void reportParkingBrakeData(bool parked);
    virtual void reportNightModeData(bool night);
    virtual void reportDrivingStatusData(int status);
    virtual void setAudioFocus(int state, bool unsolicited);
    virtual void setVideoFocus(int focus, bool unsolicited);
    virtual void setNaviFocus(int type);
    virtual void onKeyEvent(int code, bool down);
    virtual void setVolume(int stream, unsigned volume);

private:
    // Only declared here, so its contents can change without altering the size of CAndroidAutoAPI
    // or rebuilding callers.
    struct Session;
    Session* m_pSession;
};
