// Splitting a path into its folder and its file name.
#pragma once

#include <string>
#include <string_view>

namespace shinestroke {

// The folder part of a path, separator included: everything up to the last "\", ":" or "/";
// empty when there is none. ("\" and ":" end a folder in the names that pictures and pen lists
// made on other systems carry.)
std::string FolderOf(std::string_view path);
// What follows FolderOf(path): FolderOf(path) + FileNameOf(path) is the path again.
std::string FileNameOf(std::string_view path);

}  // namespace shinestroke
