// The system's error numbers mapped to the messages of the suite.
#include "textio/system_errors.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "textio/fatal.hpp"

namespace textio {

namespace {

// Whether the directory part of a path exists (the current directory for a bare name).
bool directory_exists(std::string_view name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string_view::npos) return true;
  // A name directly under the root, such as "/x.dat", has its slash at 0 and an empty part before
  // it, which stat would refuse, so "/" is looked up instead; "data/x.dat" looks up "data".
  const std::string directory(slash == 0 ? std::string_view("/") : name.substr(0, slash));
  struct stat info {};
  // A link to a directory counts as one, since stat follows links. A stat that fails for whatever
  // reason counts as no directory, and may change errno.
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string_view open_error_message(int error, std::string_view name, bool for_output,
                                    bool printer) {
  // Tested before the error number, so the printer gets this one message whatever went wrong.
  if (printer) return msg::device_timeout;
  switch (error) {
    case ENOENT:
      // ENOENT alone does not tell a missing file from a missing directory, so the directory is
      // looked up now, after the failed open.
      if (!directory_exists(name)) return msg::path_not_found;
      return for_output ? msg::path_not_found : msg::file_not_found;
    case ENOTDIR:
      return msg::path_not_found;
    case ENAMETOOLONG:
    case EINVAL:
      return msg::bad_file_name;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ELOOP:
      return msg::access_error;
    case EROFS:
      return msg::permission_denied;
    case EMFILE:
    case ENFILE:
      return msg::too_many_files;
    case ENOSPC:
    case EDQUOT:
      return msg::disk_full;
    default:
      return msg::device_io_error;
  }
}

std::string_view write_error_message(int error, bool printer) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      // A full disk behind the printer is reported as a fault of the device.
      return printer ? msg::device_io_error : msg::disk_full;
    case EROFS:
      return msg::permission_denied;
    default:
      return msg::device_io_error;
  }
}

}  // namespace textio
