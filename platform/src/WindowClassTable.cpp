/*
 * Keeps the registered window classes in a map keyed by atom. Register validates a class and
 * stores it, while Find and Unregister turn a name or atom into the key through AtomOf. The
 * functions take no lock themselves.
 */
#include "WindowClassTable.h"

#include "AtomTable.h"

namespace velmora {
namespace {

ATOM AtomOf(LPCWSTR nameOrAtom) {
    if (!nameOrAtom)
        return 0;
    // A small integer in place of a pointer is already the atom.
    if (IS_INTRESOURCE(nameOrAtom))
        return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    return AtomTable::Find(nameOrAtom);
}

} // namespace

ATOM WindowClassTable::Register(const WNDCLASS& wc) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || !wc.lpfnWndProc ||
        wc.cbWndExtra < 0 || wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ATOM atom = AtomTable::Add(wc.lpszClassName);
    if (!atom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The name's atom is the key, so a second registration of a name fails.
    if (classes_.count(atom)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    classes_[atom] = std::make_shared<WindowClass>(wc, atom);
    return atom;
}

std::shared_ptr<WindowClass> WindowClassTable::Find(LPCWSTR nameOrAtom) const {
    auto it = classes_.find(AtomOf(nameOrAtom));
    return it == classes_.end() ? nullptr : it->second;
}

BOOL WindowClassTable::Unregister(LPCWSTR nameOrAtom) {
    auto it = classes_.find(AtomOf(nameOrAtom));
    if (it == classes_.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class with live windows must stay registered.
    if (it->second->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    classes_.erase(it);
    return TRUE;
}

} // namespace velmora
