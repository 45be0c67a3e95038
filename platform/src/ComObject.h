// The IUnknown part of the platform's COM objects: IUnknown itself is the one interface asked for,
// and the last Release deletes the object.
#pragma once

#include <atomic>

#include "objbase.h"

namespace velmora {

template <class Interface> class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject)
            return E_INVALIDARG;
        *ppvObject = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown))
            return E_NOINTERFACE;
        AddRef();
        *ppvObject = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

} // namespace velmora
