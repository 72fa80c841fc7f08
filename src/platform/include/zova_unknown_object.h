// IUnknown for the library's own COM objects: a reference count that deletes
// the object with its last Release, and a QueryInterface that answers for
// IUnknown and for the interfaces the object names. Written only against the
// IUnknown names, so it builds over the system's headers as over ours.
#pragma once

#include <atomic>
#include <cstring>

#include "zova_platform.h"

namespace zova {

// {00000000-0000-0000-C000-000000000046}, spelt out so that no import
// library has to supply it.
inline constexpr IID kUnknownInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline bool SameInterface(REFIID a, const IID& b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

// Interface is the one COM interface the object implements; Answers names the
// identifiers it answers to besides IUnknown's (that interface's and those
// of the interfaces it derives from). Objects are made with new and one
// reference, and destroyed only through Release.
template <typename Interface>
class UnknownObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) final {
        if (object == nullptr) return E_POINTER;
        if (SameInterface(riid, kUnknownInterface) || Answers(riid)) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() final {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    UnknownObject() = default;
    virtual ~UnknownObject() = default;
    UnknownObject(const UnknownObject&) = delete;
    UnknownObject& operator=(const UnknownObject&) = delete;

    virtual bool Answers(REFIID riid) const = 0;

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace zova
