#include "ResourceName.h"

#include "velmora/CaseFold.h"
#include "winstring.h"

namespace velmora {

ResourceName::ResourceName(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        id_ = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return;
    }
    if (name[0] == u'#' && name[1]) {
        WCHAR* end = nullptr;
        unsigned long id = wcstoul(name + 1, &end, 10);
        if (end && !*end && id > 0 && id <= 0xFFFF) {
            id_ = static_cast<WORD>(id);
            return;
        }
    }
    text_ = CaseFold::Fold(name);
}

} // namespace velmora
