// Copying a list of owned elements (handles, points, per-staff records) element by
// element, for deep copies and backups.
#pragma once

#include <new>
#include <type_traits>

#include "../platform/Collections.h"
#include "ErrorHandling.h"

// Appends a copy of every element of `from` to `to`; an empty slot stays empty. False
// (with the out-of-memory message) when a copy cannot be made; what was copied stays
// in `to` for its owner to free.
template <class Array>
bool CopyOwnedElements(Array& to, const Array& from) {
    using T = std::remove_pointer_t<decltype(from.GetAt(0))>;
    // A list that can make room for them all grows once (to the size adding one by one
    // would reach).
    if constexpr (requires { to.Reserve(0); })
        if (from.GetSize() > 0) to.Reserve(to.GetSize() + from.GetSize());
    for (int i = 0; i < from.GetSize(); ++i) {
        const T* pSrc = from.GetAt(i);
        T* pCopy = nullptr;
        if (pSrc) {
            pCopy = new (std::nothrow) T(*pSrc);
            if (!pCopy) {
                ShowErrorMessage(1);
                return false;
            }
        }
        to.Add(pCopy);
    }
    return true;
}
