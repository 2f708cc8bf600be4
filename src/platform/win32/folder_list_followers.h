// The drive box follows the folder list on Windows: told of each change of the list's folder
// and of each choice that failed, before the window's own handlers.
#pragma once

#include <functional>

namespace tandrel {

class FolderList;

void followFolderList(FolderList& list, std::function<void()> follower);

} // namespace tandrel
