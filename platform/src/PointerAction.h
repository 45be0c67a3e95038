// What a finger or the left mouse button did.
#pragma once

namespace velmora {

enum class PointerAction { Down, Move, Up };

} // namespace velmora
