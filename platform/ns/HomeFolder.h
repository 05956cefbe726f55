#pragma once

#include <optional>
#include <string>

namespace ns {

// The user's home folder: $HOME when it names an absolute folder, else the
// home the user database gives the real user. Absent when neither names one
// (the root folder is nobody's home): then nothing of the user's is kept on
// disk. Every path into the user's own folders starts here, never at "/".
std::optional<std::string> homeFolder();

// The user's configuration folder: $XDG_CONFIG_HOME when it names an
// absolute folder (a relative one is invalid and ignored), else ~/.config.
// Absent without a home folder.
std::optional<std::string> userConfigHome();

// The user's cache folder: $XDG_CACHE_HOME when it names an absolute folder,
// else ~/.cache. Absent without a home folder.
std::optional<std::string> userCacheHome();

}  // namespace ns
