// A holder of one counted reference to a stack object. Assigning takes the new reference before it
// releases the old one, so assigning an object to itself keeps it alive.
#pragma once

#include <utility>

template <typename T> class IapRef {
public:
    IapRef() = default;
    IapRef(T* object) : m_object(object) { // NOLINT: a raw object converts, as counted holders do
        if (m_object)
            m_object->AddRef();
    }
    IapRef(const IapRef& other) : IapRef(other.m_object) {}
    IapRef(IapRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U> IapRef(const IapRef<U>& other) : IapRef(other.Get()) {}
    ~IapRef() { Reset(); }

    IapRef& operator=(const IapRef& other) {
        Assign(other.m_object);
        return *this;
    }
    IapRef& operator=(IapRef&& other) noexcept {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    IapRef& operator=(T* object) {
        Assign(object);
        return *this;
    }

    void Reset() {
        if (T* old = std::exchange(m_object, nullptr))
            old->Release();
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Assign(T* object) {
        if (object)
            object->AddRef();
        T* old = std::exchange(m_object, object);
        if (old)
            old->Release();
    }

    T* m_object = nullptr;
};
