#pragma once

#include <string>

namespace velquo {

// What stands at `path` (links followed) when it is there but is no regular file, named for a
// message: "文件夹", "设备", "管道" or "套接字". Empty for a regular file, or when nothing is
// there.
std::string NonFileKind(const std::string& path);

}  // namespace velquo
