// Shared-memory files live in a folder every user may write, and their names can be guessed: one that
// another user made first, or may write, must not be taken as ours.
#pragma once

namespace velmora {

// The open file belongs to our user and nobody else may read or write it.
bool OwnedByUsAlone(int fd);

} // namespace velmora
