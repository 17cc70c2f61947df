// Private cache directories, exclusive temporary files and renames with POSIX calls.
#include "platform/private_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tovaquarn::platform {
namespace {

void set_error(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

std::string system_text(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// mkdir -p with mode 0700 for every directory it creates.
bool make_directories(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash))) return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string private_directory_chain(const std::string& root, const std::vector<std::string>& levels,
                                    bool create, std::string* error) {
    if (root.empty()) {
        set_error(error, "empty cache root");
        return {};
    }
    if (create && !make_directories(root)) {
        set_error(error, system_text("cannot create", root));
        return {};
    }
    struct stat info {};
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        set_error(error, "not a directory: " + root);
        return {};
    }
    const bool loose = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid != ::geteuid() ||
        (loose && (!create || ::chmod(root.c_str(), info.st_mode & 07755) != 0))) {
        set_error(error, "cache root is not private to this user: " + root);
        return {};
    }
    std::string path = root;
    for (const std::string& level : levels) {
        if (level.empty() || level == "." || level == ".." || level.find('/') != std::string::npos) {
            set_error(error, "bad cache directory name \"" + level + "\"");
            return {};
        }
        path += (path.back() == '/' ? "" : "/") + level;
        if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            set_error(error, system_text("cannot create", path));
            return {};
        }
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            set_error(error, "not a private directory of this user: " + path);
            return {};
        }
        if ((info.st_mode & 077) != 0) {
            if (!create || ::chmod(path.c_str(), 0700) != 0) {
                set_error(error, "directory is open to other users: " + path);
                return {};
            }
        }
    }
    return path;
}

std::string create_exclusive_temp(const std::string& prefix, std::string* error) {
    std::string name = prefix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        set_error(error, system_text("cannot create a temporary file", prefix));
        return {};
    }
    ::close(fd);
    return name;
}

bool write_file_replacing(const std::string& path, const std::string& bytes, std::string* error) {
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        set_error(error, system_text("cannot write", path));
        return false;
    }
    const bool written = write_all(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        set_error(error, system_text("cannot write", path));
        ::unlink(temp.c_str());
        return false;
    }
    if (!rename_file(temp, path, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool read_small_file(const std::string& path, size_t max_bytes, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= max_bytes;
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            ok = out.size() <= max_bytes;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    set_error(error, "rename " + from + " -> " + to + " failed: " + std::strerror(errno));
    return false;
}

bool remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> regular_files_in(const std::string& dir) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), &::closedir);
    if (!stream) return names;
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::lstat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    return names;
}

} // namespace tovaquarn::platform
