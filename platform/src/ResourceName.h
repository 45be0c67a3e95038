// A resource name or type: an integer id or an upper-cased string.
#pragma once

#include <compare>
#include <string>

#include "winuser.h"

namespace velmora {

class ResourceName {
public:
    explicit ResourceName(LPCWSTR name);

    bool IsValid() const { return id_ != 0 || !text_.empty(); }
    auto operator<=>(const ResourceName&) const = default;

private:
    WORD id_ = 0;
    std::u16string text_;
};

} // namespace velmora
