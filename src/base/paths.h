// Splitting a path into its folder and its file name, by one of two rules: the names a user
// types and frame names are split at "\", ":" and "/" (names made on other systems carry the
// first two); paths handed to the file system are split at "/" alone, where "\" and ":" are
// ordinary characters.
#pragma once

#include <string>
#include <string_view>

namespace shinestroke {

// The folder part of a name, separator included: everything up to the last "\", ":" or "/";
// empty when there is none.
std::string FolderOf(std::string_view path);
// What follows FolderOf(path): FolderOf(path) + FileNameOf(path) is the path again.
std::string FileNameOf(std::string_view path);

// The folder a file system path is in, without a trailing "/": "." for a bare name, "/" for a
// file at the root.
std::string RealFolderOf(std::string_view path);
// The last component of a file system path: everything after its last "/".
std::string RealNameOf(std::string_view path);
// The path of the file called `name` in the folder `path` is in: `name` itself beside a bare
// name, so that a relative path stays relative.
std::string BesidePath(std::string_view path, std::string_view name);

}  // namespace shinestroke
